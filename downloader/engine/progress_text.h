#pragma once
#include <cstdint>
#include <string>

// "- 正在下载:" D "MB/" T "MB  进度:" P "%", with D and T in MiB rounded to two places.
std::string ProgressText(int64_t downloadedBytes, int64_t totalBytes, int barPosition);

// A double as the host writes it: rounded to two places, without trailing zeros.
std::string TwoPlaceText(double value);
