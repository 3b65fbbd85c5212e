#pragma once
#include <string>

// The label of a run whose archive could not be saved: "下载失败", followed by the reason when the
// save path shows it.
std::string SaveFailureText(const std::string& savePath);
