#pragma once
#include <cstdint>
#include <string>

// Where a failed part stopped: section "retry" of the part directory's "retry.ini".
struct ResumePoint {
  int64_t start = 0;  // first byte of the part not yet in a piece file
  int64_t end = 0;    // last byte of the first sub-request to make
  int64_t seq = 0;    // piece files already written
};

std::string ResumeFilePath(const std::string& partDir);
void WriteResumeFile(const std::string& partDir, const ResumePoint& point);
// Reads the point and deletes the file; false when the file is missing or holds no numbers.
bool TakeResumeFile(const std::string& partDir, ResumePoint& point);
