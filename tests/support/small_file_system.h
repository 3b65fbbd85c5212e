// A file system of a chosen size for a test: a tmpfs mounted on a Unix directory while the object
// lives (the tests run as root), and ways to fill it. Whatever a killed run left mounted there is
// taken away first.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace test_support {

// Runs `script` with /bin/sh in the system's temporary directory; its exit status, or -1 when it gave
// none within `timeoutMs`. The script must hold no double quote.
int RunUnixShell(const std::string& script, DWORD timeoutMs = 10000);

class SmallFileSystem {
 public:
  // At most `inodes` entries, its root among them, when that is not 0.
  SmallFileSystem(const std::string& unixDirectory, int64_t bytes, int inodes = 0);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string directory_;
  bool mounted_ = false;
};

// A Unix path as Wine's drive Z: shows it.
std::string WindowsPathOf(const std::string& unixPath);

// Free bytes of the drive that holds `path` (a directory with its closing backslash), -1 when unknown.
int64_t FreeBytes(const std::string& directory);
// Writes the file `path` until its drive has at most `leave` bytes free; false when it could not.
bool FillLeaving(const std::string& path, int64_t leave);
// Makes empty files `pathPrefix` + 0, 1, ... until their drive can make no more; how many it made.
int FillEntries(const std::string& pathPrefix);

}  // namespace test_support
