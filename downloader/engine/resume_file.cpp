#include "engine/resume_file.h"

#include "core_commands.h"

namespace {
const char kSection[] = "retry";

std::string ResumeFilePath(const std::string& partDir) { return partDir + "retry.ini"; }

void WriteNumber(const std::string& file, const char* key, int64_t value) {
  program_host::WriteIniText(file, kSection, key, program_host::NumberText(value));
}
}  // namespace

void WriteResumeFile(const std::string& partDir, const ResumePoint& point) {
  const std::string file = ResumeFilePath(partDir);
  WriteNumber(file, "start", point.start);
  WriteNumber(file, "end", point.end);
  WriteNumber(file, "seq", point.seq);
}

void RemoveResumeFile(const std::string& partDir) { program_host::DeleteNamedFile(ResumeFilePath(partDir)); }
