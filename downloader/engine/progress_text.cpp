#include "engine/progress_text.h"

#include <cmath>
#include <cstdio>

std::string TwoPlaceText(double value) {
  char text[64];
  snprintf(text, sizeof text, "%.2f", std::round(value * 100.0) / 100.0);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string ProgressText(int64_t downloadedBytes, int64_t totalBytes, int barPosition) {
  const double mib = 1048576.0;
  return "- 正在下载:" + TwoPlaceText(downloadedBytes / mib) + "MB/" + TwoPlaceText(totalBytes / mib) +
         "MB  进度:" + std::to_string(barPosition) + "%";
}
