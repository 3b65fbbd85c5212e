// The member commands that read and set the state of a browser box's view itself:
// sleep, focus, host window, sizes, cursor, the view handle, volume, zoom, name,
// the per-view key/value store and the settings that shape the hosting window.
// Each is one EngineView operation.
#pragma once

#include "browserbox/commands/member_command.h"

namespace view_state_command {

constexpr CommandEntry kSleep = MemberCommand<&EngineView::SleepView>;            // 184 休眠
constexpr CommandEntry kWake = MemberCommand<&EngineView::WakeView>;              // 128 唤醒
constexpr CommandEntry kIsAwake = MemberCommand<&EngineView::IsAwake>;            // 168 是否唤醒
constexpr CommandEntry kSetFocus = MemberCommand<&EngineView::SetViewFocus>;      // 129 获取焦点
constexpr CommandEntry kKillFocus = MemberCommand<&EngineView::KillViewFocus>;    // 167 失去焦点
constexpr CommandEntry kGetHostHwnd = MemberCommand<&EngineView::GetHostHwnd>;    // 148 取窗口句柄

constexpr CommandEntry kGetWidth = MemberCommand<&EngineView::GetWidth>;                  // 151 取宽度
constexpr CommandEntry kGetHeight = MemberCommand<&EngineView::GetHeight>;                // 149 取高度
constexpr CommandEntry kGetContentWidth = MemberCommand<&EngineView::GetContentWidth>;    // 157 取内容宽度
constexpr CommandEntry kGetContentHeight = MemberCommand<&EngineView::GetContentHeight>;  // 156 取内容高度
constexpr CommandEntry kGetViewDC = MemberCommand<&EngineView::GetViewDC>;                // 158 取设备场景
constexpr CommandEntry kGetCursorType = MemberCommand<&EngineView::GetCursorInfoType>;    // 159 取鼠标类型

// These two need only the box, so they also run while its view handle is 0.
constexpr CommandEntry kGetViewHandle = MemberHandleCommand<&EngineView::GetViewHandle>;  // 153 取浏览器指针
constexpr CommandEntry kSetViewHandle = SetUnitViewHandle;                               // 213 置浏览器指针

constexpr CommandEntry kGetMediaVolume = MemberCommand<&EngineView::GetMediaVolume>;  // 154 取媒体音量
constexpr CommandEntry kSetMediaVolume = MemberCommand<&EngineView::SetMediaVolume>;  // 214 置媒体音量
constexpr CommandEntry kGetZoomFactor = MemberCommand<&EngineView::GetZoomFactor>;    // 160 取缩放
constexpr CommandEntry kSetZoomFactor = MemberCommand<&EngineView::SetZoomFactor>;    // 217 置缩放
constexpr CommandEntry kGetName = MemberCommand<&EngineView::GetName>;                // 155 取名称
constexpr CommandEntry kSetName = MemberCommand<&EngineView::SetName>;                // 215 置名称
constexpr CommandEntry kGetUserKeyValue = MemberCommand<&EngineView::GetUserKeyValue>;  // 162 取用户键值
constexpr CommandEntry kSetUserKeyValue = MemberCommand<&EngineView::SetUserKeyValue>;  // 221 置用户键值

constexpr CommandEntry kSetBorderlessResize = MemberCommand<&EngineView::SetBorderlessResize>;  // 208 置窗口无边框缩放
constexpr CommandEntry kSetMaxRect = MemberCommand<&EngineView::SetMaxRect>;                    // 209 置窗口最大化矩形
constexpr CommandEntry kSetMaxTrackSize = MemberCommand<&EngineView::SetMaxTrackSize>;          // 210 置窗口最大缩放
constexpr CommandEntry kSetMinTrackSize = MemberCommand<&EngineView::SetMinTrackSize>;          // 211 置窗口最小缩放

}  // namespace view_state_command
