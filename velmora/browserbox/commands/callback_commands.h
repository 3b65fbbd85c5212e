// The member commands that hand a program subroutine to the engine as a callback
// of a browser box's view: the script dialogs, the start and end of each URL load,
// downloads, the cookie walk, the page icon, the developer tools and a network
// request with its five callbacks. Each is one EngineView operation, which keeps
// the forwarder under the view's key for it and releases the one it replaces.
#pragma once

#include "browserbox/commands/member_command.h"

namespace callback_command {

constexpr CommandEntry kOnAlertBox = MemberCommand<&EngineView::OnAlertBox>;          // 224 事件_Alert被调用
constexpr CommandEntry kOnConfirmBox = MemberCommand<&EngineView::OnConfirmBox>;      // 225 事件_Confirm被调用
constexpr CommandEntry kOnPromptBox = MemberCommand<&EngineView::OnPromptBox>;        // 226 事件_Prompt被调用
constexpr CommandEntry kOnLoadUrlBegin = MemberCommand<&EngineView::OnLoadUrlBegin>;  // 227 事件_开始载入URL
constexpr CommandEntry kOnLoadUrlEnd = MemberCommand<&EngineView::OnLoadUrlEnd>;      // 228 事件_结束载入URL
constexpr CommandEntry kOnDownload = MemberCommand<&EngineView::OnDownload>;          // 229 事件_正在下载

constexpr CommandEntry kVisitAllCookie = MemberCommand<&EngineView::VisitAllCookie>;  // 126 访问所有COOKIE
constexpr CommandEntry kNetGetFavicon = MemberCommand<&EngineView::NetGetFavicon>;    // 161 取网站图标
constexpr CommandEntry kShowDevtools = MemberCommand<&EngineView::ShowDevtools>;      // 182 显示开发者工具
constexpr CommandEntry kShowDevtoolsW = MemberCommand<&EngineView::ShowDevtoolsW>;    // 183 显示开发者工具W
constexpr CommandEntry kNetStartUrlRequest = MemberCommand<&EngineView::NetStartUrlRequest>;  // 131 开始URL请求

}  // namespace callback_command
