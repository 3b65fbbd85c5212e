// Runs a child process and answers the message boxes it shows, so that no test
// waits on a person. Message box texts are GBK.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct MessageBoxSeen {
  std::string title;
  std::string text;  // the box's static text (control id 0xFFFF)
  std::vector<int> buttons;  // ids of its standard buttons (IDOK to IDNO), in id order
  int icon = 0;  // the MB_ICON* bits of its style (MB_ICONERROR 0x10 ... MB_ICONINFORMATION 0x40), 0 for none
};

struct ChildOptions {
  std::string executable;       // full path
  std::vector<std::string> arguments;
  std::string workingDirectory;  // empty: the parent's
  std::vector<std::string> dllDirectories;  // put in front of the child's PATH
  // The buttons pressed, one per box in the order the boxes appear; the last one
  // answers every further box. 0 presses the box's default button (OK when it has none).
  std::vector<int> answers;
  DWORD timeoutMs = 20000;  // then the child is ended and timedOut set
  // Called on the watching thread right after each box has been answered.
  std::function<void()> afterAnswer;
  // Run as `wine <executable> <arguments>` from the shell, in the working directory, to learn how the
  // wine process itself ended: a child that dies from a signal still reports exit code 0 to a Windows
  // parent. dllDirectories is not used then.
  bool throughShell = false;
};

struct ChildResult {
  bool started = false;
  bool timedOut = false;  // the child was killed at the time limit
  DWORD exitCode = 0;
  int shellStatus = -1;  // with throughShell: wine's status (128 + signal when one ended it); -1 when none came
  std::vector<MessageBoxSeen> boxes;
};

// The child must be a program linked with this library: its main thread marks
// each message box it shows with the box's icon, for the parent to read.
ChildResult RunChild(const ChildOptions& options);

// The running test executable and its directory (no trailing "\").
std::string ThisExecutable();
std::string ThisExecutableDirectory();

// Options that re-launch this test executable to run only `testName`
// ("Suite.DISABLED_Name"): scenarios that must run in a process of their own
// are written as disabled tests and run this way.
ChildOptions ScenarioOfThisExecutable(const std::string& testName);

// A new empty directory under the system temporary directory; removed with
// RemoveTree.
std::string MakeTempDirectory(const std::string& prefix);
void RemoveTree(const std::string& directory);
// Writes a file (an empty one by default).
bool WriteFileBytes(const std::string& path, const std::string& bytes = std::string());

// `text` quoted for /bin/sh.
std::string ShellQuote(const std::string& text);
// The number a shell script wrote into `statusFile`, which is deleted once read; -1 when none came
// within `timeoutMs`. Wine gives no handle for a Unix program it starts, so its scripts report this way.
int ReadStatusFile(const std::string& statusFile, DWORD timeoutMs);

}  // namespace test_support
