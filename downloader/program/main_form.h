#pragma once
#include <cstdint>

#include "program_host.h"

// The start window and its eight controls.
namespace main_form {
constexpr uint32_t kWindow = 0x52010001;
constexpr uint32_t kLinkLabel = 0x1601b2b3;
constexpr uint32_t kBrowserBox = 0x1601b2ab;
constexpr uint32_t kLinkBox = 0x16010003;
constexpr uint32_t kSavePathLabel = 0x16010004;
constexpr uint32_t kSavePathBox = 0x16010005;
constexpr uint32_t kDownloadButton = 0x16010006;
constexpr uint32_t kProgressLabel = 0x16010007;
constexpr uint32_t kProgressBar = 0x16010008;

constexpr uint32_t kBrowserUnitType = 0x00020001;  // window unit 1 of support library 1

const program_host::WindowSpec& Spec();
}  // namespace main_form
