#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "blocks/byte_set.h"
#include "blocks/handle_table.h"
#include "blocks/view_table.h"

// One open file written through a mapped view; value 1 of its handle's slot.
struct MappedFile {
  HANDLE file;
  HANDLE mapping;       // 0 when none
  int32_t protection;   // page protection of the mapping: PAGE_READONLY or PAGE_READWRITE
  int32_t viewAccess;   // FILE_MAP_READ, or FILE_MAP_READ | FILE_MAP_WRITE
  int64_t size;         // file length as last seen
  int64_t position;     // where the next write lands
  int64_t viewStart;    // file offset of the byte at viewPointer
  uint8_t* viewPointer; // 0 when no view is mapped
  int32_t viewLength;   // bytes available from viewPointer
  int32_t viewAdjustment;  // from the granularity-aligned mapped base up to viewPointer
  int32_t viewSize;
};

// Files written through memory-mapped views. Open gives a handle of the module's HandleTable; every
// operation holds the handle's slot lock, so one handle's operations run one at a time.
class MappedFileModule {
 public:
  // Access modes: 1 read existing, 3 read and write existing, 4 create or truncate, 6 open always.
  // Share modes: 1 read and write, 2 write only, 3 read only, 4 none.
  enum AccessMode { kReadExisting = 1, kReadWriteExisting = 3, kCreateAlways = 4, kOpenAlways = 6 };
  static constexpr int32_t kViewSize = 0x14000;  // 81920: a view spans half of it before the position

  MappedFileModule();
  ~MappedFileModule() = default;  // files still open are not closed
  MappedFileModule(const MappedFileModule&) = delete;
  MappedFileModule& operator=(const MappedFileModule&) = delete;

  // path is GBK text; flags are CreateFileA's attribute and flag bits. 0 on failure.
  uint32_t Open(const std::string& path, int accessMode = kReadWriteExisting, int shareMode = 1,
                DWORD flags = 0);
  // Writes the bytes at the position, growing the file as needed; the position moves past them.
  // False, the position unmoved, when the file cannot grow or a page of it or of the bytes cannot
  // be had; the thread's last error then says why (ERROR_DISK_FULL for a disk without room).
  bool Write(uint32_t handle, const void* data, size_t size);
  bool Write(uint32_t handle, const ByteSet& bytes) { return Write(handle, bytes.data(), bytes.size()); }
  void Close(uint32_t handle);

  HandleTable& Handles() { return handles_; }
  ViewTable& Views() { return views_; }
  DWORD Granularity() const { return granularity_; }

 private:
  bool SyncMappedFile(MappedFile& file);
  bool EnsureMapping(MappedFile& file);
  uint8_t* MapRange(uint32_t handle, MappedFile& file, int64_t position, int32_t length, bool extend);
  bool SetSize(uint32_t handle, int64_t newSize);
  static void DropView(MappedFile& file);
  static void DropMapping(MappedFile& file);

  DWORD granularity_ = 65536;
  ViewTable views_;      // destroyed after the handle table
  HandleTable handles_;
};

// The program's one module, made on first use and kept until the process ends; the download engine
// writes its files through it.
MappedFileModule& ProcessMappedFiles();
uint32_t MappedFileOpen(const std::string& path, int accessMode = MappedFileModule::kReadWriteExisting,
                        int shareMode = 1, DWORD flags = 0);
bool MappedFileWrite(uint32_t handle, const ByteSet& bytes);
void MappedFileClose(uint32_t handle);
