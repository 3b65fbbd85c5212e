// The member commands that set how the engine runs a browser box's view: feature
// switches, the security check, garbage collection, user agent, plug-in
// directories, the view's own proxy, device parameters, debug settings and the
// network interface. Each is one EngineView operation.
#pragma once

#include "browserbox/commands/member_command.h"

namespace settings_command {

constexpr CommandEntry kSetHeadlessEnabled = MemberCommand<&EngineView::SetHeadlessEnabled>;          // 134 启用Headless
constexpr CommandEntry kSetNpapiPluginsEnabled = MemberCommand<&EngineView::SetNpapiPluginsEnabled>;  // 135 启用Npapi插件
constexpr CommandEntry kSetTouchEnabled = MemberCommand<&EngineView::SetTouchEnabled>;                // 136 启用触摸
constexpr CommandEntry kSetNavigationToNewWindowEnable =
    MemberCommand<&EngineView::SetNavigationToNewWindowEnable>;                                     // 137 启用导航到新窗口
constexpr CommandEntry kSetMemoryCacheEnable = MemberCommand<&EngineView::SetMemoryCacheEnable>;  // 138 启用内存缓存
constexpr CommandEntry kSetMouseEnabled = MemberCommand<&EngineView::SetMouseEnabled>;            // 139 启用鼠标
constexpr CommandEntry kSetDragEnable = MemberCommand<&EngineView::SetDragEnable>;                // 140 启用拖拽
constexpr CommandEntry kSetDragDropEnable = MemberCommand<&EngineView::SetDragDropEnable>;        // 141 启用拖拽到
constexpr CommandEntry kSetCspCheckEnable = MemberCommand<&EngineView::SetCspCheckEnable>;        // 132 跨域检查
constexpr CommandEntry kGC = MemberCommand<&EngineView::GC>;                                      // 133 垃圾回收
constexpr CommandEntry kSetResourceGc = MemberCommand<&EngineView::SetResourceGc>;                // 222 置资源回收间隔

constexpr CommandEntry kGetUserAgent = MemberCommand<&EngineView::GetUserAgent>;    // 145 取UserAgent
constexpr CommandEntry kSetUserAgent = MemberCommand<&EngineView::SetUserAgent>;    // 203 置UserAgent
constexpr CommandEntry kSetUserAgentW = MemberCommand<&EngineView::SetUserAgentW>;  // 204 置UserAgentW
constexpr CommandEntry kAddPluginDirectory = MemberCommand<&EngineView::AddPluginDirectory>;    // 179 添加插件目录
constexpr CommandEntry kAddPluginDirectoryW = MemberCommand<&EngineView::AddPluginDirectoryW>;  // 180 添加插件目录W

// 212 置代理: type, server, port, user name, password. The password is copied
// into a block that is wiped when the command ends.
void SetViewProxy(const CommandArgs& in, CommandResult& out);
constexpr CommandEntry kSetViewProxy = RunCommand<SetViewProxy>;

constexpr CommandEntry kSetDeviceParameter = MemberCommand<&EngineView::SetDeviceParameter>;  // 216 置设备参数
constexpr CommandEntry kSetDebugConfig = MemberCommand<&EngineView::SetDebugConfig>;          // 218 置调试配置
constexpr CommandEntry kSetDebugConfigUtf8 = MemberCommand<&EngineView::SetDebugConfigUtf8>;  // 219 置调试配置_UTF8
constexpr CommandEntry kSetViewNetInterface = MemberCommand<&EngineView::SetViewNetInterface>;  // 220 置网络接口

}  // namespace settings_command
