// The member commands that work on the document of a browser box: editing, edit
// mode, frames, running script and taking the page out as source, web archive or
// picture. Each is one EngineView operation.
#pragma once

#include "browserbox/commands/member_command.h"

namespace page_command {

constexpr CommandEntry kEditorUndo = MemberCommand<&EngineView::EditorUndo>;            // 117 编辑撤销
constexpr CommandEntry kEditorCopy = MemberCommand<&EngineView::EditorCopy>;            // 118 编辑复制
constexpr CommandEntry kEditorCut = MemberCommand<&EngineView::EditorCut>;              // 119 编辑剪切
constexpr CommandEntry kEditorUnSelect = MemberCommand<&EngineView::EditorUnSelect>;    // 120 编辑取消选择
constexpr CommandEntry kEditorSelectAll = MemberCommand<&EngineView::EditorSelectAll>;  // 121 编辑全选
constexpr CommandEntry kEditorDelete = MemberCommand<&EngineView::EditorDelete>;        // 122 编辑删除
constexpr CommandEntry kEditorPaste = MemberCommand<&EngineView::EditorPaste>;          // 123 编辑粘贴
constexpr CommandEntry kEditorRedo = MemberCommand<&EngineView::EditorRedo>;            // 124 编辑重做
constexpr CommandEntry kSetEditable = MemberCommand<&EngineView::SetEditable>;          // 207 置编辑模式

constexpr CommandEntry kGetMainFrame = MemberCommand<&EngineView::GetMainFrame>;          // 165 取主框架
constexpr CommandEntry kIsMainFrame = MemberCommand<&EngineView::IsMainFrame>;            // 178 是否主框架
constexpr CommandEntry kIsWebRemoteFrame = MemberCommand<&EngineView::IsWebRemoteFrame>;  // 172 是否远程框架
constexpr CommandEntry kGetFrameUrl = MemberCommand<&EngineView::GetFrameUrl>;            // 152 取框架URL
constexpr CommandEntry kInsertCss = MemberCommand<&EngineView::InsertCssByFrame>;         // 125 插入CSS

constexpr CommandEntry kGlobalExec = MemberCommand<&EngineView::GlobalExec>;                      // 166 全局执行
constexpr CommandEntry kGetGlobalExecByFrame = MemberCommand<&EngineView::GetGlobalExecByFrame>;  // 164 取执行状态自框架
constexpr CommandEntry kGetScriptContext = MemberCommand<&EngineView::GetMainWorldScriptContext>;  // 150 取脚本上下文
constexpr CommandEntry kIsProcessingUserGesture =
    MemberCommand<&EngineView::IsProcessingUserGesture>;                                  // 177 是否正在处理用户手势
constexpr CommandEntry kRunJs = MemberCommand<&EngineView::RunJs>;                        // 187 运行JS
constexpr CommandEntry kRunJsUtf8 = MemberCommand<&EngineView::RunJsUtf8>;                // 188 运行JS_UTF8
constexpr CommandEntry kRunJsW = MemberCommand<&EngineView::RunJsW>;                      // 189 运行JSW
constexpr CommandEntry kRunJsByFrame = MemberCommand<&EngineView::RunJsByFrame>;          // 190 运行JS自框架
constexpr CommandEntry kRunJsByFrameUtf8 = MemberCommand<&EngineView::RunJsByFrameUtf8>;  // 191 运行JS自框架_UTF8

constexpr CommandEntry kGetSource = MemberCommand<&EngineView::GetSource>;                        // 163 取源码
constexpr CommandEntry kSerializeToMhtml = MemberCommand<&EngineView::SerializeToMhtml>;          // 185 序列化到HTML
constexpr CommandEntry kSerializeToMhtmlUtf8 = MemberCommand<&EngineView::SerializeToMhtmlUtf8>;  // 186 序列化到HTML_UTF8
// A picture, not text: without a view it is the byte set of no bytes.
constexpr CommandEntry kCapturePage = MemberBytesCommand<&EngineView::CapturePageBitmap>;  // 130 截图

}  // namespace page_command
