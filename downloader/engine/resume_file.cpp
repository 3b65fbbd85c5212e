#include "engine/resume_file.h"

#include <windows.h>

#include <cstdlib>

namespace {
const char kSection[] = "retry";

bool ReadNumber(const std::string& file, const char* key, int64_t& value) {
  char text[32] = {};
  GetPrivateProfileStringA(kSection, key, "", text, sizeof text, file.c_str());
  if (text[0] < '0' || text[0] > '9') return false;
  char* stop = nullptr;
  value = strtoll(text, &stop, 10);
  return *stop == '\0';
}

void WriteNumber(const std::string& file, const char* key, int64_t value) {
  WritePrivateProfileStringA(kSection, key, std::to_string(value).c_str(), file.c_str());
}
}  // namespace

std::string ResumeFilePath(const std::string& partDir) { return partDir + "retry.ini"; }

void WriteResumeFile(const std::string& partDir, const ResumePoint& point) {
  const std::string file = ResumeFilePath(partDir);
  WriteNumber(file, "start", point.start);
  WriteNumber(file, "end", point.end);
  WriteNumber(file, "seq", point.seq);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // flush the profile cache
}

bool TakeResumeFile(const std::string& partDir, ResumePoint& point) {
  const std::string file = ResumeFilePath(partDir);
  const bool ok = ReadNumber(file, "start", point.start) && ReadNumber(file, "end", point.end) &&
                  ReadNumber(file, "seq", point.seq);
  DeleteFileA(file.c_str());
  return ok;
}
