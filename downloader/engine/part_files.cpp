#include "engine/part_files.h"

#include <windows.h>

#include "blocks/mapped_file.h"

namespace {
// Bytes of the source file mapped at a time. Larger views mean fewer growths of the target file, and
// each growth remaps it; a view must also fit the 32-bit address space beside the target's own view.
constexpr DWORD kSourceView = 32 * 1048576;

class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : h_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~OwnedHandle() {
    if (h_) CloseHandle(h_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};
}  // namespace

int64_t FileLength(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool IsNoRoom(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

bool AppendFileTo(uint32_t mappedHandle, const std::string& path, bool* noRoom) {
  if (noRoom) *noRoom = false;
  OwnedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LARGE_INTEGER length;
  if (!file.get() || !GetFileSizeEx(file.get(), &length)) return false;
  if (length.QuadPart == 0) return true;  // an empty file cannot be mapped and adds nothing
  OwnedHandle mapping(CreateFileMappingA(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping.get()) return false;
  // The views' pages are the file's own: the bytes go from the page cache straight to the target.
  for (int64_t offset = 0; offset < length.QuadPart; offset += kSourceView) {
    const int64_t left = length.QuadPart - offset;
    const DWORD size = left < kSourceView ? static_cast<DWORD>(left) : kSourceView;
    const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, static_cast<DWORD>(offset >> 32),
                                     static_cast<DWORD>(offset), size);
    if (!view) return false;
    const bool written = ProcessMappedFiles().Write(mappedHandle, view, size);
    if (!written && noRoom) *noRoom = IsNoRoom(GetLastError());
    UnmapViewOfFile(view);
    if (!written) return false;
  }
  return true;
}
