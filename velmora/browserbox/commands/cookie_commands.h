// The member commands that read and set a browser box's cookies, run the engine's
// cookie commands and say where the view keeps its cookie file and local storage.
// Each is one EngineView operation. Visiting all cookies registers a program
// callback and lives with the other callback commands.
#pragma once

#include "browserbox/commands/member_command.h"

namespace cookie_command {

constexpr CommandEntry kGetCookie = MemberCommand<&EngineView::GetCookie>;                        // 106 Cookie获取
constexpr CommandEntry kGetCookieW = MemberCommand<&EngineView::GetCookieW>;                      // 107 Cookie获取W
constexpr CommandEntry kSetCookieEnabled = MemberCommand<&EngineView::SetCookieEnabled>;          // 108 Cookie可用
constexpr CommandEntry kSetCookie = MemberCommand<&EngineView::SetCookie>;                        // 109 Cookie设置
constexpr CommandEntry kIsCookieEnabled = MemberCommand<&EngineView::IsCookieEnabled>;            // 110 Cookie是否可用
constexpr CommandEntry kPerformCookieCommand = MemberCommand<&EngineView::PerformCookieCommand>;  // 202 执行COOKIE命令

constexpr CommandEntry kSetCookieJarPath = MemberCommand<&EngineView::SetCookieJarPath>;          // 111 Cookie置目录
constexpr CommandEntry kSetCookieJarPathW = MemberCommand<&EngineView::SetCookieJarPathW>;        // 112 Cookie置目录W
constexpr CommandEntry kSetCookieJarFullPath = MemberCommand<&EngineView::SetCookieJarFullPath>;  // 113 Cookie置全路径
constexpr CommandEntry kSetCookieJarFullPathW =
    MemberCommand<&EngineView::SetCookieJarFullPathW>;  // 114 Cookie置全路径W
constexpr CommandEntry kSetLocalStorageFullPath =
    MemberCommand<&EngineView::SetLocalStorageFullPath>;  // 205 置本地储存全路径
constexpr CommandEntry kSetLocalStorageFullPathW =
    MemberCommand<&EngineView::SetLocalStorageFullPathW>;  // 206 置本地储存全路径W

}  // namespace cookie_command
