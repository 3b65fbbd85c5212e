#pragma once
#include <cstdint>
#include <vector>

// One part of the remote file: an inclusive byte range.
struct PartRecord {
  int64_t start = 0;
  int64_t end = 0;
  bool filled = false;  // a 1-byte part {0, 0} is a real part, so emptiness needs its own mark
  int64_t Length() const { return end - start + 1; }
};

// The parts of the current run, numbered from 1.
class PartTable {
 public:
  // Drops the records of an earlier run and makes `count` empty ones.
  void Rebuild(int count);
  // Cuts [0, totalSize) into consecutive ranges of trunc(totalSize / 16) + 1 bytes, the last one
  // ending at the file's last byte. Returns how many parts were made (at most the record count).
  int Split(int64_t totalSize);
  int Count() const { return static_cast<int>(records_.size()); }
  int PartsMade() const { return partsMade_; }
  bool Contains(int n) const { return n >= 1 && n <= Count(); }
  const PartRecord& operator[](int n) const { return records_[n - 1]; }

 private:
  std::vector<PartRecord> records_;
  int partsMade_ = 0;
};
