/*
 * Mounts a size-limited tmpfs for a test and fills it by bytes or by entries. Mounting and
 * unmounting go through one shell runner, whose result comes back through a status file instead of
 * a process handle. The constructor and destructor share the unmount script, so a leftover mount
 * is cleared before a new one is made. The fill helpers work on Windows paths and measure progress
 * by asking the drive again, not by adding up what they wrote.
 */
#include "support/small_file_system.h"

#include <algorithm>

#include "support/child_process.h"

namespace test_support {
namespace {

std::string UnmountScript(const std::string& quoted) {
  // A lazy unmount when a process still has something open there: the mount is gone at once.
  return "if mountpoint -q " + quoted + "; then umount " + quoted + " 2>/dev/null || umount -l " + quoted + "; fi";
}

}  // namespace

// Wine starts a Unix program given to CreateProcess but gives no handle for it, so the script writes
// its status into a file that is polled.
int RunUnixShell(const std::string& script, DWORD timeoutMs) {
  char directory[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, directory);
  static LONG runs = 0;
  // Process id plus an interlocked counter keeps concurrent runs, in threads or processes, from
  // sharing a status file.
  const std::string statusName =
      "shell-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(InterlockedIncrement(&runs)) + ".status";
  const std::string statusFile = std::string(directory) + statusName;
  DeleteFileA(statusFile.c_str());
  // The parentheses run the script in a subshell, so even an `exit` inside it still reaches the
  // echo. The bare file name resolves against the working directory passed below, the same place
  // statusFile points to.
  std::string commandLine = "/bin/sh -c \"(" + script + "); echo $? > " + statusName + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &process))
    return -1;
  if (process.hProcess) CloseHandle(process.hProcess);
  if (process.hThread) CloseHandle(process.hThread);
  return ReadStatusFile(statusFile, timeoutMs);
}

SmallFileSystem::SmallFileSystem(const std::string& unixDirectory, int64_t bytes, int inodes)
    : directory_(unixDirectory) {
  const std::string quoted = ShellQuote(directory_);
  const std::string limit = inodes > 0 ? ",nr_inodes=" + std::to_string(inodes) : "";
  // An `if` whose condition is false exits with 0, so the chain goes on when nothing was mounted.
  mounted_ = RunUnixShell(UnmountScript(quoted) + " && mkdir -p " + quoted + " && mount -t tmpfs -o size=" +
                          std::to_string(bytes) + limit + " small-test-fs " + quoted) == 0;
}

SmallFileSystem::~SmallFileSystem() { RunUnixShell(UnmountScript(ShellQuote(directory_))); }

std::string WindowsPathOf(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

int64_t FreeBytes(const std::string& directory) {
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExA(directory.c_str(), &available, nullptr, nullptr)) return -1;
  return static_cast<int64_t>(available.QuadPart);
}

bool FillLeaving(const std::string& path, int64_t leave) {
  const std::string directory = path.substr(0, path.rfind('\\') + 1);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  SetFilePointer(file, 0, nullptr, FILE_END);
  const std::string block(1 << 20, 'f');
  int64_t free = FreeBytes(directory);
  // A file system hands out whole pages: the last step may take a page less than asked.
  while (free > leave) {
    // Rounded up to whole pages so that the last step crosses the limit: 5000 bytes over gives
    // 8192, not 4096.
    const DWORD step = static_cast<DWORD>(std::min<int64_t>(block.size(), (free - leave + 4095) / 4096 * 4096));
    DWORD written = 0;
    if (!WriteFile(file, block.data(), step, &written, nullptr) || written == 0) break;
    free = FreeBytes(directory);
  }
  CloseHandle(file);
  return free >= 0 && free <= leave;
}

int FillEntries(const std::string& pathPrefix) {
  int made = 0;
  for (;;) {
    const std::string path = pathPrefix + std::to_string(made);
    // CREATE_NEW also fails on a name that exists, so a leftover entry ends the count early.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return made;
    CloseHandle(file);
    ++made;
  }
}

}  // namespace test_support
