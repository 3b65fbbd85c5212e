#pragma once
#include <cstdint>
#include <string>

#include "blocks/byte_set.h"

// A fresh directory under the temporary directory, removed with everything in it at destruction.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name);
  ~ScratchDir();
  const std::string& Path() const { return path_; }  // with a closing backslash
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

ByteSet ReadWholeFile(const std::string& path);  // empty when the file cannot be read
void WriteWholeFile(const std::string& path, const ByteSet& bytes);
// Byte i of the fault server's files (and of the fixtures made with PatternBytes).
uint8_t PatternByte(int64_t i);
ByteSet PatternBytes(int64_t first, int64_t count);

// Loopback servers of the test run; the test skips when the services are not running.
std::string NginxUrl(const std::string& path);  // path from "/"
std::string FaultUrl(const std::string& path);
// A file under nginx's root, as this process reaches it.
std::string WwwFile(const std::string& name);
bool ServicesRunning();
