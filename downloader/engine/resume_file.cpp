/*
 * Saves where a part stopped as three decimal INI values and hands them back once. Taking the
 * point deletes the file, so the engine finds the parts to retry by its presence. Writer and
 * reader must agree on the key names.
 */
#include "engine/resume_file.h"

#include "core_commands.h"

namespace {
const char kSection[] = "retry";

// Only a plain decimal number counts; anything else means the file is not ours to trust.
bool ReadNumber(const std::string& file, const char* key, int64_t& value) {
  const std::string text = program_host::ReadIniText(file, kSection, key);
  // Eighteen digits stay below the int64_t maximum of about 9.2e18, so the value fits.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  value = program_host::TextToInt64(text);
  return true;
}

void WriteNumber(const std::string& file, const char* key, int64_t value) {
  program_host::WriteIniText(file, kSection, key, program_host::NumberText(value));
}
}  // namespace

std::string ResumeFilePath(const std::string& partDir) { return partDir + "retry.ini"; }

void WriteResumeFile(const std::string& partDir, const ResumePoint& point) {
  const std::string file = ResumeFilePath(partDir);
  WriteNumber(file, "start", point.start);
  WriteNumber(file, "end", point.end);
  WriteNumber(file, "seq", point.seq);
}

bool TakeResumeFile(const std::string& partDir, ResumePoint& point) {
  const std::string file = ResumeFilePath(partDir);
  // Reading stops at the first bad key and may leave point half overwritten, so on false the
  // caller must reset it.
  const bool ok = ReadNumber(file, "start", point.start) && ReadNumber(file, "end", point.end) &&
                  ReadNumber(file, "seq", point.seq);
  program_host::DeleteNamedFile(file);
  return ok;
}
