/*
 * Wraps the Win32 file and INI calls, and the C library's number conversions, in functions that
 * take and return std::string. The functions share no state: each opens, uses and closes what it
 * needs within one call. File contents move as raw bytes, with no newline or encoding change.
 * Failures come back as an empty string, a fallback or false rather than as an exception of their
 * own.
 */
#include "core_commands.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace program_host {

namespace {
// Closes the handle on every return path. CreateFileA reports failure as INVALID_HANDLE_VALUE, not
// null, so that is the value tested. Keep one FileHandle per handle, since each destructor closes.
struct FileHandle {
  HANDLE h;
  explicit FileHandle(HANDLE handle) : h(handle) {}
  ~FileHandle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  bool Valid() const { return h != INVALID_HANDLE_VALUE; }
};
}  // namespace

std::string ReadIniText(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& fallback) {
  // The profile call truncates silently, so grow until the value fits with room to spare.
  std::string value(256, '\0');
  for (;;) {
    const DWORD got = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), &value[0],
                                               static_cast<DWORD>(value.size()), file.c_str());
    // A cut-off value returns size - 1: with 256 bytes that is 255, and 255 + 1 < 256 fails, so
    // the buffer doubles to 512. A 254-character value passes at once.
    if (got + 1 < value.size()) {
      value.resize(got);
      return value;
    }
    value.assign(value.size() * 2, '\0');
  }
}

void WriteIniText(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& text) {
  WritePrivateProfileStringA(section.c_str(), key.c_str(), text.c_str(), file.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // flush the profile cache
}

std::string ReadWholeFile(const std::string& path) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return std::string();
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.h, &size) || size.QuadPart > 0x7FFFFFFF) return std::string();
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  // An empty file skips the read and gives the same empty string as a failure. A short read counts
  // as failure, so callers never get part of a file.
  if (!bytes.empty() && (!ReadFile(file.h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) ||
                         got != bytes.size())) {
    return std::string();
  }
  return bytes;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  // A missing file is made new: a create-always open truncates even the file it has just made, and
  // under Wine on ext4 a file truncated to nothing is written out to disk when it is closed.
  HANDLE made = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // GetLastError must be read before any other call can overwrite it. Errors other than an
  // existing file fall through to the Valid() check.
  if (made == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
    made = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  FileHandle file(made);
  if (!file.Valid()) return false;
  DWORD written = 0;
  return WriteFile(file.h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool DeleteNamedFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

std::string NumberText(int64_t value) { return std::to_string(value); }

std::string NumberText(double value) {
  char text[64];
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3". From 1e15 up the text
  // turns to exponent form, "1e+15".
  snprintf(text, sizeof text, "%.15g", value);
  const std::string s = text;
  return s == "-0" ? "0" : s;
}

int64_t TextToInt64(const std::string& text) { return strtoll(text.c_str(), nullptr, 10); }

double RoundTo(double value, int places) {
  const double scale = std::pow(10.0, places);
  // RoundTo(1.25, 1) scales to 12.5, rounds to 13 and returns 1.3.
  return std::round(value * scale) / scale;
}

}  // namespace program_host
