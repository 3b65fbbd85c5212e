/*
 * Supplies scratch directories, whole-file reads and writes, a computable byte pattern and the
 * addresses of the local test servers. Ports and the web root come from environment variables, and
 * ServicesRunning tells a test whether both ports are set before it builds a URL from them.
 */
#include "test_support.h"

#include <windows.h>

#include <cstdlib>

#include "blocks/file_utils.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // Building a string from a null pointer is undefined, so an unset variable becomes "".
  return value ? value : "";
}

}  // namespace

ScratchDir::ScratchDir(const std::string& name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  path_ = std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId()) + "\\";
  // Clears what an earlier run with the same process id may have left behind.
  DeleteDirectoryTree(path_);
  EnsureDirectoryTree(path_);
}

ScratchDir::~ScratchDir() { DeleteDirectoryTree(path_); }

ByteSet ReadWholeFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ByteSet();
  LARGE_INTEGER size;
  GetFileSizeEx(file, &size);
  ByteSet bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!bytes.empty()) ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  // Cut to the bytes actually read, so a failed read gives an empty result and not zeros.
  bytes.resize(read);
  return bytes;
}

void WriteWholeFile(const std::string& path, const ByteSet& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// Takes the top byte of the low 32 bits of the product. Index 1 gives 0x9E3779B1 and so 0x9E;
// index 2 gives 0x3C6EF362 after the cut and so 0x3C.
uint8_t PatternByte(int64_t i) { return static_cast<uint8_t>(static_cast<uint32_t>(i * 2654435761u) >> 24); }

ByteSet PatternBytes(int64_t first, int64_t count) {
  ByteSet bytes(static_cast<size_t>(count), '\0');
  for (int64_t i = 0; i < count; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(PatternByte(first + i));
  return bytes;
}

std::string NginxUrl(const std::string& path) { return "http://127.0.0.1:" + Env("TEST_HTTP_PORT") + path; }

std::string FaultUrl(const std::string& path) { return "http://127.0.0.1:" + Env("TEST_FAULT_PORT") + path; }

std::string WwwFile(const std::string& name) {
  // Wine shows the Unix root as drive Z:, so root "/srv" and name "a.bin" become "Z:\srv\a.bin".
  std::string path = "Z:" + Env("TEST_WWW_DIR") + "/" + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool ServicesRunning() { return !Env("TEST_HTTP_PORT").empty() && !Env("TEST_FAULT_PORT").empty(); }
