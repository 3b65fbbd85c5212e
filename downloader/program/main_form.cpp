/*
 * Describes the start window as constant data: one window record that points at a table of control
 * rows and is handed out by reference through Spec.
 */
#include "program/main_form.h"

namespace main_form {
namespace {
using program_host::ControlKind;
using program_host::ControlSpec;

// kind, form id, left, top, width, height, initial text, disabled, tab stop, unit type
const ControlSpec kControls[] = {
    {ControlKind::kLabel, kLinkLabel, 0, 288, 60, 24, "直链网址：", false, false, 0},
    {ControlKind::kBrowserBox, kBrowserBox, 464, 8, 408, 304, nullptr, false, true, kBrowserUnitType},
    {ControlKind::kEditBox, kLinkBox, 61, 288, 387, 24, "正在获取中...", false, true, 0},
    {ControlKind::kLabel, kSavePathLabel, 8, 63, 60, 24, "保存路径：", false, false, 0},
    {ControlKind::kEditBox, kSavePathBox, 69, 63, 386, 24, "D:\\Orvane安全.zip", false, true, 0},
    {ControlKind::kButton, kDownloadButton, 197, 162, 80, 32, "下载", true, true, 0},
    {ControlKind::kLabel, kProgressLabel, 5, 106, 386, 20, "- 正在获取链接...", false, false, 0},
    {ControlKind::kProgressBar, kProgressBar, 5, 128, 451, 24, nullptr, false, false, 0},
};

// The control count is computed from the array, so a row added to kControls is counted here
// without another edit.
const program_host::WindowSpec kWindowSpec = {
    kWindow, "Orvane安全下载器", 50, 50, 885, 349, kControls, sizeof kControls / sizeof kControls[0],
};
}  // namespace

// The record has static storage, so the returned reference stays valid for the whole run.
const program_host::WindowSpec& Spec() { return kWindowSpec; }
}  // namespace main_form
