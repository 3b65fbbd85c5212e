#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "blocks/file_utils.h"
#include "blocks/mapped_file.h"
#include "support/small_file_system.h"
#include "test_support.h"

namespace {

class MappedFileTest : public ::testing::Test {
 protected:
  ScratchDir dir_{"blocks-映射"};
  MappedFileModule files_;
};

TEST_F(MappedFileTest, BlocksOfThreeZeroAndFiveBytesMakeAnEightByteFile) {
  std::string path = dir_ / "Orvane安全.zip";
  uint32_t handle = files_.Open(path, MappedFileModule::kCreateAlways);
  ASSERT_NE(handle, 0u);
  EXPECT_TRUE(files_.Write(handle, ByteSet("abc")));
  EXPECT_FALSE(files_.Write(handle, ByteSet())) << "an empty block is refused";
  // The refused block must leave the position at 3, so that these five bytes follow "abc"
  // directly.
  EXPECT_TRUE(files_.Write(handle, ByteSet("defgh")));
  files_.Close(handle);
  EXPECT_EQ(ReadWholeFile(path), "abcdefgh");
}

// An existing file opened without truncation keeps its tail: "new" over "content" gives "newtent".
// The two rows with kCreateAlways on the missing path show that shares 0 and 5 are refused before
// a file is created.
TEST_F(MappedFileTest, AccessModesOpenCreateTruncateOrRefuse) {
  std::string existing = dir_ / "existing", missing = dir_ / "missing";
  struct Case {
    int access, share;
    const std::string* path;
    bool opens;
    bool writes;
    const char* contentAfter;  // of `existing`, after a write of "new"
  } cases[] = {
      {MappedFileModule::kCreateAlways, 1, &existing, true, true, "new"},
      {MappedFileModule::kReadWriteExisting, 1, &existing, true, true, "newtent"},
      {MappedFileModule::kOpenAlways, 2, &existing, true, true, "newtent"},
      {MappedFileModule::kReadExisting, 3, &existing, true, false, "content"},
      {MappedFileModule::kReadWriteExisting, 4, &missing, false, false, "content"},
      {MappedFileModule::kReadExisting, 1, &missing, false, false, "content"},
      {2, 1, &missing, false, false, "content"},
      {5, 1, &missing, false, false, "content"},
      {MappedFileModule::kCreateAlways, 0, &missing, false, false, "content"},
      {MappedFileModule::kCreateAlways, 5, &missing, false, false, "content"},
  };
  for (const Case& c : cases) {
    // Earlier rows may have overwritten the file, so its content is put back before each one.
    WriteWholeFile(existing, "content");
    uint32_t handle = files_.Open(*c.path, c.access, c.share);
    EXPECT_EQ(handle != 0, c.opens) << "access " << c.access << " share " << c.share;
    // For a refused open the handle is 0, and this line then checks that writing to handle 0
    // fails.
    EXPECT_EQ(files_.Write(handle, ByteSet("new")), c.writes) << "access " << c.access;
    files_.Close(handle);
    EXPECT_EQ(ReadWholeFile(existing), c.contentAfter) << "access " << c.access;
    EXPECT_FALSE(FileExists(missing)) << "access " << c.access << " share " << c.share;
  }
  // Comes after the loop because each row there expects the missing path to stay absent.
  uint32_t opened = files_.Open(missing, MappedFileModule::kOpenAlways);
  EXPECT_NE(opened, 0u);
  files_.Close(opened);
  EXPECT_TRUE(FileExists(missing));
}

// A block holds 1000 slots, so the handle at index 1000, the 1001st opened, is slot 0 of block 1.
TEST_F(MappedFileTest, HandlesNameBlockAndSlotAndAreReusedAfterClose) {
  std::string path = dir_ / "shared";
  WriteWholeFile(path, "x");
  std::vector<uint32_t> handles;
  for (int i = 0; i < 1001; ++i) handles.push_back(files_.Open(path));
  EXPECT_EQ(handles[0], HandleTable::HandleOf(0, 0));
  EXPECT_EQ(handles[1], HandleTable::HandleOf(0, 1));
  EXPECT_EQ(handles[1000], HandleTable::HandleOf(1, 0));
  uint32_t block, offset;
  ASSERT_TRUE(files_.Handles().Decode(handles[1000], &block, &offset));
  EXPECT_EQ(block, 1u);
  EXPECT_NE(offset, 0u);
  files_.Close(handles[0]);
  // The freed slot is handed out again with the same value, which is why the loop below can close
  // the reopened file through handles[0].
  EXPECT_EQ(files_.Open(path), handles[0]);
  for (uint32_t handle : handles) files_.Close(handle);
}

TEST_F(MappedFileTest, InvalidAndClosedHandlesAreRejected) {
  uint32_t handle = files_.Open(dir_ / "f", MappedFileModule::kCreateAlways);
  ASSERT_NE(handle, 0u);
  // Tries zero, a value between handles, a value past slot 999 of block 0, and a block that has
  // not been allocated.
  for (uint32_t bad : {0u, handle + 1, HandleTable::HandleOf(0, 999) + 36, HandleTable::HandleOf(3, 0)}) {
    EXPECT_FALSE(files_.Handles().Acquire(bad)) << bad;
    EXPECT_FALSE(files_.Write(bad, ByteSet("x"))) << bad;
    files_.Close(bad);
  }
  files_.Close(handle);
  EXPECT_FALSE(files_.Write(handle, ByteSet("x")));
  files_.Close(handle);  // a second close does nothing
  // Close has already taken the handle out of the table, so there is nothing left to unregister.
  EXPECT_FALSE(files_.Handles().Unregister(handle));
}

// The first file leaves a position of 200000 behind. If the reused slot kept it, or the second
// close disturbed it, "xyz" would not be the whole content of the second file.
TEST_F(MappedFileTest, AReusedHandleStartsCleanAfterADoubleClose) {
  std::string first = dir_ / "first", second = dir_ / "second";
  uint32_t handle = files_.Open(first, MappedFileModule::kCreateAlways);
  ASSERT_TRUE(files_.Write(handle, PatternBytes(0, 200000)));
  files_.Close(handle);
  files_.Close(handle);
  uint32_t again = files_.Open(second, MappedFileModule::kCreateAlways);
  ASSERT_EQ(again, handle);
  EXPECT_TRUE(files_.Write(again, ByteSet("xyz")));
  files_.Close(again);
  EXPECT_EQ(ReadWholeFile(second), "xyz");
  EXPECT_EQ(ReadWholeFile(first), PatternBytes(0, 200000));
}

// The second write starts at 100000 and its view begins 40960 bytes earlier, at 59040. The file
// ends ten bytes after the write position, so the view is 40970 bytes long. Windows maps only at
// multiples of the allocation granularity, and the adjustment is the remainder: with 65536 it is
// the whole 59040.
TEST_F(MappedFileTest, AViewIsPlacedAroundTheWritePosition) {
  uint32_t handle = files_.Open(dir_ / "view", MappedFileModule::kCreateAlways);
  ASSERT_TRUE(files_.Write(handle, PatternBytes(0, 100000)));
  ASSERT_TRUE(files_.Write(handle, ByteSet("0123456789")));
  uintptr_t value = 0;
  ASSERT_TRUE(files_.Handles().Acquire(handle, &value));
  // The record is copied while the handle is acquired, so the checks below do not read through a
  // pointer that has been given back.
  MappedFile record = *reinterpret_cast<MappedFile*>(value);
  files_.Handles().Release(handle);
  EXPECT_EQ(record.size, 100010);
  EXPECT_EQ(record.position, 100010);
  EXPECT_EQ(record.viewStart, 100000 - 40960);
  EXPECT_EQ(record.viewAdjustment, (100000 - 40960) % static_cast<int64_t>(files_.Granularity()));
  EXPECT_EQ(record.viewLength, 40960 + 10);
  files_.Close(handle);
}

TEST_F(MappedFileTest, ManyGrowingWritesKeepEveryByteInOrder) {
  std::string path = dir_ / "grow";
  uint32_t handle = files_.Open(path, MappedFileModule::kCreateAlways);
  int64_t at = 0;
  for (int i = 0; i < 60; ++i) {
    // The sizes jump about between 1 and 150000: write 0 has 1 byte, write 1 has 7920 and write 19
    // has 462.
    int64_t count = 1 + (i * 7919) % 150000;  // inside, across and beyond one view
    // Each block continues the pattern at the running offset, so a lost, repeated or misplaced
    // block shows up in the final comparison.
    ASSERT_TRUE(files_.Write(handle, PatternBytes(at, count))) << "write " << i;
    at += count;
  }
  files_.Close(handle);
  EXPECT_EQ(ReadWholeFile(path), PatternBytes(0, at));
}

TEST_F(MappedFileTest, CloseUnmapsTheRegionsOfItsHandleOnly) {
  uint32_t mine = files_.Open(dir_ / "mine", MappedFileModule::kCreateAlways);
  uint32_t other = files_.Open(dir_ / "other", MappedFileModule::kCreateAlways);
  // Backed by the paging file and not by either opened file, so the two regions are known to the
  // module only through Views().Add.
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 65536, nullptr);
  char* region1 = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 4096));
  char* region2 = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 4096));
  // Registered 16 bytes into the region along with that adjustment, because UnmapViewOfFile needs
  // the base address and Close has to work back to it.
  files_.Views().Add(mine, region1 + 16, 16);
  files_.Views().Add(other, region2, 0);
  files_.Close(mine);
  EXPECT_EQ(files_.Views().UsedCount(), 1u);
  MEMORY_BASIC_INFORMATION info;
  VirtualQuery(region1, &info, sizeof info);
  EXPECT_EQ(info.State, static_cast<DWORD>(MEM_FREE)) << "the region was unmapped at its base";
  files_.Close(other);
  EXPECT_EQ(files_.Views().UsedCount(), 0u);
  CloseHandle(mapping);
}

TEST_F(MappedFileTest, SixteenThreadsAppendToTheirOwnFiles) {
  constexpr int kThreads = 16;
  std::vector<std::thread> threads;
  std::vector<int64_t> lengths(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing t while the thread runs.
    threads.emplace_back([&, t] {
      uint32_t handle = MappedFileOpen(dir_ / ("part" + std::to_string(t) + ".temp"), 4);
      int64_t at = 0;
      for (int i = 0; i < 40; ++i) {
        int64_t count = 1 + (i * 104729 + t * 7) % 90000;
        // Each file's pattern starts 100000000 further on than the previous thread's. A thread
        // writes at most 40 * 90000 = 3600000 bytes, so the ranges cannot overlap and a block
        // landing in the wrong file is noticed.
        if (!MappedFileWrite(handle, PatternBytes(t * 100000000LL + at, count))) break;
        at += count;
      }
      MappedFileClose(handle);
      // Each thread stores into its own element, and the vector is read only after the joins, so
      // no lock is needed.
      lengths[t] = at;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    ByteSet content = ReadWholeFile(dir_ / ("part" + std::to_string(t) + ".temp"));
    ASSERT_EQ(static_cast<int64_t>(content.size()), lengths[t]) << "thread " << t;
    EXPECT_TRUE(content == PatternBytes(t * 100000000LL, lengths[t])) << "thread " << t;
  }
}

// A page that the file system cannot give, under the written view or under the view the bytes come
// from, fails the write; the process goes on, the position stays, and the last error says why: no room
// only for the written file's page.
TEST(MappedFileOnASmallDiskTest, APageTheFileSystemCannotGiveFailsTheWrite) {
  const char* tmp = std::getenv("TMPDIR");
  ASSERT_TRUE(tmp) << "TMPDIR is not set: the test runs through scripts/wine-run.sh";
  const std::string unixDir = std::string(tmp) + "/small-fs-" + std::to_string(GetCurrentProcessId());
  const std::string dir = test_support::WindowsPathOf(unixDir) + "\\";
  for (bool cutSource : {false, true}) {
    SCOPED_TRACE(cutSource ? "a source cut short under its view" : "a target the disk cannot hold");
    test_support::SmallFileSystem fs(unixDir, 1 << 20);
    ASSERT_TRUE(fs.Mounted());
    MappedFileModule files;
    const uint32_t handle = files.Open(dir + "target.bin", MappedFileModule::kCreateAlways);
    ASSERT_NE(handle, 0u);
    if (!cutSource) {
      // The file grows to 2 MiB, but only 1 MiB of pages can be had.
      EXPECT_FALSE(files.Write(handle, ByteSet(2 << 20, 'x')));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    } else {
      const int64_t length = 256 << 10;
      WriteWholeFile(dir + "source.bin", PatternBytes(0, length));
      HANDLE file = CreateFileA((dir + "source.bin").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
      HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
      const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      ASSERT_TRUE(view);
      EXPECT_EQ(test_support::RunUnixShell("truncate -s 0 '" + unixDir + "/source.bin'"), 0);
      EXPECT_FALSE(files.Write(handle, view, static_cast<size_t>(length)));
      const DWORD error = GetLastError();
      EXPECT_NE(error, static_cast<DWORD>(ERROR_SUCCESS));
      EXPECT_NE(error, static_cast<DWORD>(ERROR_DISK_FULL));
      UnmapViewOfFile(view);
      CloseHandle(mapping);
      CloseHandle(file);
    }
    EXPECT_TRUE(files.Write(handle, ByteSet("abc")));
    files.Close(handle);
    EXPECT_EQ(ReadWholeFile(dir + "target.bin").substr(0, 3), "abc");
  }
  RemoveDirectoryA(dir.c_str());
}

}  // namespace
