/*
 * Checks the pieces of a download that need no server or window: splitting a length into byte
 * ranges, turning a page title into a link, wording the progress label, and joining part files on
 * disk. The first three compare results with fixed tables or strings. The last writes real files
 * in the temp folder and measures the process's memory while a helper thread samples it.
 */
#include <gtest/gtest.h>

// Must come before psapi.h: it maps GetProcessMemoryInfo to the kernel32 export, so psapi.lib need
// not be linked.
#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "blocks/mapped_file.h"
#include "core_commands.h"
#include "engine/part_files.h"
#include "engine/part_table.h"
#include "engine/progress_text.h"
#include "program/release_link.h"

namespace {

struct SplitCase {
  int64_t total;
  int parts;
  PartRecord first;
  PartRecord last;
};

// Parts hold trunc(total / 16) + 1 bytes each; the last one ends at the file's last byte.
TEST(PartTable, SplitCoversTheFileWithoutGapOrOverlap) {
  // Both ends of a range are inclusive. For 1000 bytes a part holds 1000 / 16 + 1 = 63, so part 1
  // is 0 to 62 and part 16 starts at 15 * 63 = 945. Short files need fewer parts: 16 bytes at 2
  // each make 8.
  const SplitCase cases[] = {
      {1, 1, {0, 0, true}, {0, 0, true}},
      {15, 15, {0, 0, true}, {14, 14, true}},
      {16, 8, {0, 1, true}, {14, 15, true}},
      {255, 16, {0, 15, true}, {240, 254, true}},
      {256, 16, {0, 16, true}, {255, 255, true}},
      {1000, 16, {0, 62, true}, {945, 999, true}},
      {16777232, 16, {0, 1048577, true}, {15728670, 16777231, true}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.total);
    PartTable table;
    table.Rebuild(16);
    ASSERT_EQ(table.Split(c.total), c.parts);
    EXPECT_EQ(table.PartsMade(), c.parts);
    EXPECT_EQ(table[1].start, c.first.start);
    EXPECT_EQ(table[1].end, c.first.end);
    EXPECT_EQ(table[c.parts].start, c.last.start);
    EXPECT_EQ(table[c.parts].end, c.last.end);
    // The first byte not yet covered; a part starting elsewhere would mean a gap or an overlap.
    int64_t next = 0;
    for (int n = 1; n <= c.parts; ++n) {
      EXPECT_TRUE(table[n].filled);
      EXPECT_EQ(table[n].start, next);
      EXPECT_GE(table[n].end, table[n].start);
      next = table[n].end + 1;
    }
    EXPECT_EQ(next, c.total);
    for (int n = c.parts + 1; n <= 16; ++n) EXPECT_FALSE(table[n].filled);
  }
}

TEST(PartTable, RebuildDropsTheRecordsOfAnEarlierRun) {
  PartTable table;
  table.Rebuild(16);
  table.Split(1000);
  table.Rebuild(16);
  EXPECT_EQ(table.PartsMade(), 0);
  EXPECT_FALSE(table[1].filled);
  // 1000 bytes fill all 16 records but 15 bytes fill only 15, so a stale record would show up in
  // the 16th.
  EXPECT_EQ(table.Split(15), 15);
  EXPECT_FALSE(table[16].filled);
}

TEST(ReleaseLink, OnlyAPlainVersionTokenFormsALink) {
  const char prefix[] = "https://releases.example/releases/download/v";
  const struct {
    const char* title;
    bool forms;
  } cases[] = {
      {"3.2.1", true},  {"10.0.1-beta_2+build.7", true}, {"V5", true},
      {"", false},      {".3.2", false},                 {"3.2/../../x", false},
      {"3.2 1", false}, {"3.2?x=1", false},               {"3.2#a", false},
      {"%2e%2e", false}, {"3.2\\x", false},              {"版本3", false},
      {"3.2\r\nX: y", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(IsVersionToken(c.title), c.forms);
    EXPECT_EQ(FormReleaseLink(prefix, c.title),
              c.forms ? std::string(prefix) + c.title + "/orvane.security.zip" : std::string());
  }
}

TEST(ProgressText, ShowsMegabytesToTwoPlacesAndThePosition) {
  EXPECT_EQ(ProgressText(0, 1000, 0), "- 正在下载:0MB/0MB  进度:0%");
  // Megabytes are 1048576 bytes and trailing zeros are dropped: 1.5MB, not 1.50MB.
  EXPECT_EQ(ProgressText(1048576 * 3 / 2, 1048576 * 3, 50), "- 正在下载:1.5MB/3MB  进度:50%");
  EXPECT_EQ(ProgressText(16000000, 209715200, 8), "- 正在下载:15.26MB/200MB  进度:8%");
}

// Peak private memory of the process while `work` runs, sampled by a second thread. Private memory
// only: pages of a file's views belong to the page cache, not to the process.
size_t PeakPrivateGrowth(const std::function<void()>& work) {
  auto privateBytes = [] {
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    return static_cast<size_t>(memory.PagefileUsage);
  };
  // Taken after the caller has built its own buffers, so those do not count as growth.
  const size_t before = privateBytes();
  std::atomic<bool> done{false};
  size_t peak = before;
  std::thread sampler([&] {
    while (!done) {
      peak = std::max(peak, privateBytes());
      Sleep(1);
    }
  });
  work();
  done = true;
  // Only the sampler writes the peak while it runs; joining it first makes reading the peak here
  // free of a race.
  sampler.join();
  return std::max(peak, privateBytes()) - before;
}

// Part files of a large archive do not fit in a 32-bit process's memory, so appending one must not
// hold it whole.
TEST(PartFiles, AppendingAFileKeepsPrivateMemoryBounded) {
  const size_t size = 48 * 1048576 + 13;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string source = std::string(temp) + "append-source.temp";
  const std::string target = std::string(temp) + "append-target.temp";
  std::string bytes(size, '\0');
  // The pattern repeats every 251 bytes, out of step with power-of-two block sizes, so a block
  // written at the wrong place changes the content.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  ASSERT_TRUE(program_host::WriteWholeFile(source, bytes));

  const size_t growth = PeakPrivateGrowth([&] {
    const uint32_t handle = MappedFileOpen(target, MappedFileModule::kCreateAlways);
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(AppendFileTo(handle, source));
    MappedFileClose(handle);
  });
  // A third of the file's 48 MiB: holding the whole source in private memory would exceed it.
  EXPECT_LT(growth, size_t{16 * 1048576});

  std::ifstream in(target, std::ios::binary);
  // Compared inside EXPECT_TRUE so that a mismatch does not print both 48 MiB strings.
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == bytes);
  in.close();
  DeleteFileA(source.c_str());
  DeleteFileA(target.c_str());
}

}  // namespace
