// The unit method "刷新" and the member commands that load pages, move through
// the history and report loading, URL and title. Each is one EngineView operation.
#pragma once

#include "browserbox/commands/member_command.h"

namespace loading_command {

constexpr CommandEntry kRefresh = MemberCommand<&EngineView::Reload>;  // the unit method, 0

constexpr CommandEntry kLoad = MemberCommand<&EngineView::Load>;                  // 192 载入
constexpr CommandEntry kLoadW = MemberCommand<&EngineView::LoadW>;                // 199 载入W
constexpr CommandEntry kLoadUrl = MemberCommand<&EngineView::LoadUrl>;            // 197 载入URL
constexpr CommandEntry kLoadUrlW = MemberCommand<&EngineView::LoadUrlW>;          // 198 载入URLW
constexpr CommandEntry kLoadFile = MemberCommand<&EngineView::LoadFile>;          // 200 载入文件
constexpr CommandEntry kLoadFileW = MemberCommand<&EngineView::LoadFileW>;        // 201 载入文件W
constexpr CommandEntry kLoadHtml = MemberCommand<&EngineView::LoadHtml>;          // 193 载入HTML
constexpr CommandEntry kLoadHtmlW = MemberCommand<&EngineView::LoadHtmlW>;        // 196 载入HTMLW
constexpr CommandEntry kLoadHtml2 = MemberCommand<&EngineView::LoadHtmlWithBaseUrl>;           // 194 载入HTML2
constexpr CommandEntry kLoadHtml2Utf8 = MemberCommand<&EngineView::LoadHtmlWithBaseUrlUtf8>;   // 195 载入HTML2_Utf8
constexpr CommandEntry kPostUrl = MemberCommand<&EngineView::PostUrl>;            // 115 PostURL
constexpr CommandEntry kPostUrlW = MemberCommand<&EngineView::PostUrlW>;          // 116 PostURLW
constexpr CommandEntry kReload = MemberCommand<&EngineView::Reload>;              // 223 重新载入
constexpr CommandEntry kStopLoading = MemberCommand<&EngineView::StopLoading>;    // 181 停止载入
constexpr CommandEntry kGoBack = MemberCommand<&EngineView::GoBack>;              // 127 后退
constexpr CommandEntry kGoForward = MemberCommand<&EngineView::GoForward>;        // 142 前进
constexpr CommandEntry kCanGoBack = MemberCommand<&EngineView::CanGoBack>;        // 169 是否可后退
constexpr CommandEntry kCanGoForward = MemberCommand<&EngineView::CanGoForward>;  // 170 是否可前进
constexpr CommandEntry kIsLoading = MemberCommand<&EngineView::IsLoading>;        // 173 是否载入
constexpr CommandEntry kIsLoadingSucceeded = MemberCommand<&EngineView::IsLoadingSucceeded>;  // 174 是否载入成功
constexpr CommandEntry kIsLoadingFailed = MemberCommand<&EngineView::IsLoadingFailed>;        // 175 是否载入失败
constexpr CommandEntry kIsLoadingCompleted = MemberCommand<&EngineView::IsLoadingCompleted>;  // 176 是否载入完毕
constexpr CommandEntry kIsDocumentReady = MemberCommand<&EngineView::IsDocumentReady>;        // 171 是否文档已就绪
constexpr CommandEntry kGetUrl = MemberCommand<&EngineView::GetUrl>;              // 143 取URL
constexpr CommandEntry kGetUrlUtf8 = MemberCommand<&EngineView::GetUrlUtf8>;      // 144 取URL_UTF8
constexpr CommandEntry kGetTitle = MemberCommand<&EngineView::GetTitle>;          // 146 取标题
constexpr CommandEntry kGetTitleW = MemberCommand<&EngineView::GetTitleW>;        // 147 取标题W

}  // namespace loading_command
