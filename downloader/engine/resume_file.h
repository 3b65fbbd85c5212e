#pragma once
#include <cstdint>
#include <string>

// Where a failed part stopped, and its record on disk: section "retry" of the part directory's
// "retry.ini".
struct ResumePoint {
  int64_t start = 0;  // first byte of the part not yet in a piece file
  int64_t end = 0;    // last byte of the first sub-request to make
  int64_t seq = 0;    // piece files already written
};

void WriteResumeFile(const std::string& partDir, const ResumePoint& point);
// Deletes the file when a retry takes the part up again.
void RemoveResumeFile(const std::string& partDir);
