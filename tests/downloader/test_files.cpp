/*
 * Makes large test files with computable content in the web server's document root and later
 * checks downloaded copies against the same formula, so no reference copy is kept. Content depends
 * on the byte's offset alone, which lets the writer and the checker work block by block with one
 * shared fill routine. Paths of served files collect in a process-wide list that has no lock, and
 * the clean-up routine empties it. The server's log gives the other half of the evidence, namely
 * which ranges were requested.
 */
#include "test_files.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

// The multiplication wraps modulo 2^64, and the two shifts fold high bits into the low byte that
// is returned. Byte 0 is 0x00 and byte 1 is 0xA6. A change here alters writer and checker
// together, so files left from before it no longer compare equal.
uint8_t FixtureByte(int64_t i) {
  uint64_t x = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 29;
  return static_cast<uint8_t>(x ^ (x >> 17));
}

std::string Env(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// "/srv/www/a" becomes "Z:\srv\www\a". The input has to be absolute, because "Z:" without a
// following slash means the drive's current directory.
std::string WinePath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

namespace {
std::vector<std::string> g_served;

// Takes the offset in the whole file, not in the block, so the result doesn't depend on how a file
// is cut up. The block must already hold at least n bytes; those after n keep their old values.
void FillBlock(std::vector<char>& block, int64_t offset, size_t n) {
  for (size_t j = 0; j < n; ++j) block[j] = static_cast<char>(FixtureByte(offset + static_cast<int64_t>(j)));
}

// Logs and servers outlive one test run, and runs in two Wine prefixes can have the same process id:
// the id and the process's start time tell this run apart.
std::string ProcessTag() {
  FILETIME created, unused;
  GetProcessTimes(GetCurrentProcess(), &created, &unused, &unused, &unused);
  return std::to_string(GetCurrentProcessId()) + "." + std::to_string(created.dwLowDateTime);
}
}  // namespace

std::string ServeFixture(const std::string& name, int64_t size) {
  // Each run serves files of its own names.
  const std::string unique = ProcessTag() + "-" + name;
  const std::string path = WinePath(Env("TEST_WWW_DIR") + "/" + unique);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  std::vector<char> block(1 << 20);
  for (int64_t done = 0; done < size;) {
    // The last block is cut to what remains: 2,621,440 bytes go out as 1,048,576 twice and then
    // 524,288.
    const size_t n = static_cast<size_t>(std::min<int64_t>(block.size(), size - done));
    FillBlock(block, done, n);
    DWORD written = 0;
    WriteFile(file, block.data(), static_cast<DWORD>(n), &written, nullptr);
    done += static_cast<int64_t>(n);
  }
  CloseHandle(file);
  g_served.push_back(path);
  return "/" + unique;
}

std::string ServeZeros(const std::string& name, int64_t size) {
  const std::string unique = ProcessTag() + "-" + name;
  const std::string path = WinePath(Env("TEST_WWW_DIR") + "/" + unique);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  LARGE_INTEGER end;
  end.QuadPart = size;
  // Moving the pointer past the end and setting the end there gives the file its length without
  // writing a block. CompareWithFixture expects FixtureByte's pattern, so it doesn't suit this
  // content.
  SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  CloseHandle(file);
  g_served.push_back(path);
  return "/" + unique;
}

void RemoveServedFixtures() {
  for (const std::string& path : g_served) DeleteFileA(path.c_str());
  g_served.clear();
}

std::string NginxUrl(const std::string& urlPath) {
  return "http://127.0.0.1:" + Env("TEST_HTTP_PORT") + urlPath;
}

std::string CompareWithFixture(const std::string& path, int64_t size) {
  // Sharing for reading only makes the open fail while another handle can still write to the file,
  // so a download must be closed before it is compared.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "no file " + path;
  LARGE_INTEGER length;
  GetFileSizeEx(file, &length);
  std::string result;
  if (length.QuadPart != size) {
    result = "length " + std::to_string(length.QuadPart) + " instead of " + std::to_string(size);
  }
  std::vector<char> got(1 << 20), want(1 << 20);
  // An empty result means no difference so far: a wrong length skips the loop, and the first
  // differing byte ends it.
  for (int64_t done = 0; result.empty() && done < size;) {
    DWORD n = 0;
    ReadFile(file, got.data(), static_cast<DWORD>(got.size()), &n, nullptr);
    FillBlock(want, done, n);
    for (DWORD j = 0; j < n && result.empty(); ++j) {
      if (got[j] != want[j]) result = "byte " + std::to_string(done + j) + " differs";
    }
    done += n;
  }
  CloseHandle(file);
  return result;
}

// Takes the first two whitespace-separated fields of a log line, so "/7.9-a bytes=0-99" yields
// "bytes=0-99" for "/7.9-a". Repeated requests stay as separate entries, a line without a second
// field gives an empty string, and a log that can't be opened gives an empty list.
std::vector<std::string> LoggedRanges(const std::string& urlPath) {
  std::ifstream log(WinePath(Env("TEST_NGINX_RANGE_LOG")));
  std::vector<std::string> ranges;
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    std::string uri, range;
    fields >> uri >> range;
    if (uri == urlPath) ranges.push_back(range);
  }
  return ranges;
}

void WriteWholeFileForTest(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadWholeFileForTest(const std::string& path) {
  // Binary mode keeps CR LF pairs and 0x1A bytes as they are. A missing file reads as an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
