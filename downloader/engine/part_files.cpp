#include "engine/part_files.h"

#include <windows.h>

#include "mapped_file.h"

namespace {
constexpr DWORD kCopyBlock = 4 * 1048576;

struct FileHandle {
  HANDLE h;
  explicit FileHandle(HANDLE handle) : h(handle) {}
  ~FileHandle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  bool Valid() const { return h != INVALID_HANDLE_VALUE; }
};
}  // namespace

int64_t FileLength(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool AppendFileTo(uint32_t mappedHandle, const std::string& path) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) return false;
  std::string block(kCopyBlock, '\0');
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.h, &block[0], kCopyBlock, &got, nullptr)) return false;
    if (got == 0) return true;
    if (!ProcessMappedFiles().Write(mappedHandle, block.data(), got)) return false;
  }
}
