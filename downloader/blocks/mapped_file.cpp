#include "blocks/mapped_file.h"

#include <winternl.h>

#include "blocks/guarded_copy.h"

namespace {

constexpr DWORD kRandomAccessFlag = FILE_FLAG_RANDOM_ACCESS;      // bit 28
constexpr DWORD kSequentialScanFlag = FILE_FLAG_SEQUENTIAL_SCAN;  // bit 27

struct AccessRow {
  int mode;
  DWORD desiredAccess;
  DWORD creation;
  int32_t protection;
  int32_t viewAccess;
};

constexpr AccessRow kAccessModes[] = {
    {1, GENERIC_READ, OPEN_EXISTING, PAGE_READONLY, FILE_MAP_READ},
    {3, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, PAGE_READWRITE, FILE_MAP_READ | FILE_MAP_WRITE},
    {4, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, PAGE_READWRITE, FILE_MAP_READ | FILE_MAP_WRITE},
    {6, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, PAGE_READWRITE, FILE_MAP_READ | FILE_MAP_WRITE},
};

struct ShareRow {
  int mode;
  DWORD share;
};

constexpr ShareRow kShareModes[] = {
    {1, FILE_SHARE_READ | FILE_SHARE_WRITE},
    {2, FILE_SHARE_WRITE},
    {3, FILE_SHARE_READ},
    {4, 0},
};

// A create-always open truncates even the file it has just made, and on this platform's file system
// a file truncated to nothing has all its data written out to disk when it is closed (the guard for
// files rewritten in place). A missing file is therefore made with CREATE_NEW; an existing one is
// still emptied.
HANDLE OpenFile(const std::string& path, DWORD access, DWORD share, DWORD creation, DWORD flags) {
  if (creation == CREATE_ALWAYS) {
    HANDLE made = CreateFileA(path.c_str(), access, share, nullptr, CREATE_NEW, flags, nullptr);
    if (made != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return made;
  }
  return CreateFileA(path.c_str(), access, share, nullptr, creation, flags, nullptr);
}

// Operations change the record where it lives, while they hold its slot's lock: a nested operation on
// the same handle (the size change inside a write) then leaves no stale copy that would unmap or close
// a view or mapping a second time.
MappedFile* RecordOf(uintptr_t value) { return reinterpret_cast<MappedFile*>(value); }

// Why a copy into the file's view at `target` could not have a page. Windows gives the file system's
// status with the fault; Wine gives none, so the byte of the file's page is written again through the
// file, whose write reports the error (a full disk among them). A page of the bytes' own side is no
// fault of this file.
DWORD PageError(const MappedFile& file, const uint8_t* target, const void* data, size_t size,
                const CopyFault& fault) {
  if (fault.status != 0) return RtlNtStatusToDosError(fault.status);
  const uint8_t* at = static_cast<const uint8_t*>(fault.address);
  if (at < target || at >= target + size) return ERROR_READ_FAULT;
  const size_t index = static_cast<size_t>(at - target);
  const int64_t offset = file.position + static_cast<int64_t>(index);
  LARGE_INTEGER length;
  if (!GetFileSizeEx(file.file, &length) || offset >= length.QuadPart) return ERROR_WRITE_FAULT;
  OVERLAPPED where = {};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD written = 0;
  if (WriteFile(file.file, static_cast<const uint8_t*>(data) + index, 1, &written, &where)) return ERROR_WRITE_FAULT;
  return GetLastError();
}

}  // namespace

MappedFileModule::MappedFileModule() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  granularity_ = info.dwAllocationGranularity;
}

void MappedFileModule::DropView(MappedFile& file) {
  if (file.viewPointer) UnmapViewOfFile(file.viewPointer - file.viewAdjustment);
  file.viewPointer = nullptr;
  file.viewStart = 0;
  file.viewLength = 0;
  file.viewAdjustment = 0;
}

void MappedFileModule::DropMapping(MappedFile& file) {
  DropView(file);
  if (file.mapping) CloseHandle(file.mapping);
  file.mapping = nullptr;
}

uint32_t MappedFileModule::Open(const std::string& path, int accessMode, int shareMode, DWORD flags) {
  const AccessRow* access = nullptr;
  for (const AccessRow& row : kAccessModes)
    if (row.mode == accessMode) access = &row;
  const ShareRow* share = nullptr;
  for (const ShareRow& row : kShareModes)
    if (row.mode == shareMode) share = &row;
  if (!access || !share) return 0;
  if (!(flags & kRandomAccessFlag)) flags |= kSequentialScanFlag;
  HANDLE handle = OpenFile(path, access->desiredAccess, share->share, access->creation, flags);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  auto* record = static_cast<MappedFile*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(MappedFile)));
  uint32_t registered = 0;
  if (record) {
    record->file = handle;
    record->protection = access->protection;
    record->viewAccess = access->viewAccess;
    record->viewSize = kViewSize;
    registered = handles_.Register(reinterpret_cast<uintptr_t>(record));
  }
  if (!registered) {
    if (record) GlobalFree(record);
    CloseHandle(handle);
  }
  return registered;
}

bool MappedFileModule::SyncMappedFile(MappedFile& file) {
  LARGE_INTEGER length;
  if (!GetFileSizeEx(file.file, &length)) return false;
  if (file.position > length.QuadPart) file.position = length.QuadPart;
  if (length.QuadPart != file.size) {
    file.size = length.QuadPart;
    DropMapping(file);
  }
  return EnsureMapping(file);
}

bool MappedFileModule::EnsureMapping(MappedFile& file) {
  if (file.size == 0) return true;  // an empty file cannot be mapped and needs no mapping
  if (!file.mapping)
    file.mapping = CreateFileMappingA(file.file, nullptr, static_cast<DWORD>(file.protection), 0, 0, nullptr);
  return file.mapping != nullptr;
}

uint8_t* MappedFileModule::MapRange(uint32_t handle, MappedFile& file, int64_t position, int32_t length,
                                    bool extend) {
  if (length <= 0) return nullptr;
  int64_t end = position + length;
  if (file.viewPointer && position >= file.viewStart && end <= file.viewStart + file.viewLength)
    return file.viewPointer + (position - file.viewStart);
  if (extend && end > file.size) {
    if (!SetSize(handle, end) || !SyncMappedFile(file)) return nullptr;
  }
  DropView(file);
  int64_t viewStart = position - kViewSize / 2;
  if (viewStart < 0) viewStart = 0;
  int64_t viewLength = static_cast<int64_t>(kViewSize) + length;
  if (viewLength > file.size - viewStart) viewLength = file.size - viewStart;
  int64_t aligned = viewStart - viewStart % granularity_;
  int32_t adjustment = static_cast<int32_t>(viewStart - aligned);
  if (viewLength <= 0 || !EnsureMapping(file)) return nullptr;
  void* base = MapViewOfFile(file.mapping, static_cast<DWORD>(file.viewAccess), static_cast<DWORD>(aligned >> 32),
                             static_cast<DWORD>(aligned), static_cast<SIZE_T>(viewLength + adjustment));
  if (!base) return nullptr;
  file.viewPointer = static_cast<uint8_t*>(base) + adjustment;
  file.viewStart = viewStart;
  file.viewLength = static_cast<int32_t>(viewLength);
  file.viewAdjustment = adjustment;
  if (position < viewStart || end > viewStart + viewLength) return nullptr;
  return file.viewPointer + (position - viewStart);
}

bool MappedFileModule::SetSize(uint32_t handle, int64_t newSize) {
  uintptr_t value;
  if (!handles_.Acquire(handle, &value)) return false;
  MappedFile& file = *RecordOf(value);
  SyncMappedFile(file);  // for the current length; the mapping is dropped anyway
  bool done = newSize == file.size;
  if (!done && file.protection == PAGE_READWRITE) {
    DropMapping(file);
    LARGE_INTEGER to;
    to.QuadPart = newSize;
    if (SetFilePointerEx(file.file, to, nullptr, FILE_BEGIN) && SetEndOfFile(file.file)) {
      if (file.position > newSize) file.position = newSize;
      file.size = newSize;
      done = true;
    }
  }
  handles_.Release(handle);
  return done;
}

bool MappedFileModule::Write(uint32_t handle, const void* data, size_t size) {
  if (size == 0 || size > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  uintptr_t value;
  if (!handles_.Acquire(handle, &value)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  MappedFile& file = *RecordOf(value);
  SetLastError(ERROR_SUCCESS);
  uint8_t* target = nullptr;
  if (SyncMappedFile(file) && file.protection == PAGE_READWRITE)
    target = MapRange(handle, file, file.position, static_cast<int32_t>(size), true);
  // The step that failed said why: a file that cannot grow for want of room says ERROR_DISK_FULL.
  DWORD error = target ? ERROR_SUCCESS : GetLastError();
  CopyFault fault;
  // A page the file system cannot give fails the write instead of ending the process.
  const bool written = target && GuardedCopy(target, data, size, fault);
  if (written) file.position += static_cast<int64_t>(size);
  if (target && !written) error = PageError(file, target, data, size, fault);
  handles_.Release(handle);
  if (!written) SetLastError(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
  return written;
}

void MappedFileModule::Close(uint32_t handle) {
  uintptr_t value;
  if (!handles_.Acquire(handle, &value)) return;
  MappedFile* file = RecordOf(value);
  SyncMappedFile(*file);
  // Whatever the sync found, the file is let go: the handle is about to be unregistered.
  DropMapping(*file);
  views_.UnmapAllRegions(handle);
  CloseHandle(file->file);
  GlobalFree(file);
  handles_.Unregister(handle);
  handles_.Release(handle);
}

MappedFileModule& ProcessMappedFiles() {
  // Never destroyed: a worker still inside a write when the process ends must find the tables intact.
  static MappedFileModule* module = new MappedFileModule;
  return *module;
}

uint32_t MappedFileOpen(const std::string& path, int accessMode, int shareMode, DWORD flags) {
  return ProcessMappedFiles().Open(path, accessMode, shareMode, flags);
}

bool MappedFileWrite(uint32_t handle, const ByteSet& bytes) { return ProcessMappedFiles().Write(handle, bytes); }

void MappedFileClose(uint32_t handle) { ProcessMappedFiles().Close(handle); }
