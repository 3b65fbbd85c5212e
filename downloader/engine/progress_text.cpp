/*
 * Builds the progress label from byte counts and the bar's percentage.
 */
#include "engine/progress_text.h"

#include "core_commands.h"

using program_host::NumberText;

std::string TwoPlaceText(double value) { return NumberText(program_host::RoundTo(value, 2)); }

std::string ProgressText(int64_t downloadedBytes, int64_t totalBytes, int barPosition) {
  // For example, 1572864 bytes divide to 1.5, shown as "1.5MB".
  const double mib = 1048576.0;
  return "- 正在下载:" + TwoPlaceText(downloadedBytes / mib) + "MB/" + TwoPlaceText(totalBytes / mib) +
         "MB  进度:" + NumberText(barPosition) + "%";
}
