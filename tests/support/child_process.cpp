/*
 * Starts a program, watches it until it ends or runs out of time, and presses a button in each
 * message box it shows. RunChild launches the child directly or through a Wine shell, then polls
 * for visible dialogs of that process, records each one once and posts the answer. The icon needs
 * help from the child: a hook installed at its static start-up stores the icon's style as a window
 * property, which the parent reads. The remaining functions supply tests with temporary
 * directories, files, shell quoting and options for re-running this executable.
 */
#include "support/child_process.h"

#include <shlwapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <set>

namespace test_support {
namespace {

// The static control that holds a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

// A message box's icon cannot be told from another process, so the process that
// shows the box marks it: a hook on the main thread sees the system set the icon
// and puts the style bit it stands for on the box as this window property.
constexpr char kIconProperty[] = "test_support.MessageBoxIcon";

// LoadIconA returns the same shared handle for a system icon each time, so comparing handles is
// enough to recognise it. The information icon gives MB_ICONINFORMATION, 0x40; an unknown icon
// gives 0, which the parent reads as no icon.
int IconStyle(HICON icon) {
  const struct {
    LPCSTR id;
    int style;
  } icons[] = {{IDI_HAND, MB_ICONERROR}, {IDI_QUESTION, MB_ICONQUESTION}, {IDI_EXCLAMATION, MB_ICONWARNING},
               {IDI_ASTERISK, MB_ICONINFORMATION}};
  for (const auto& i : icons)
    if (LoadIconA(nullptr, i.id) == icon) return i.style;
  return 0;
}

LRESULT CALLBACK MarkMessageBoxIcon(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message->message == STM_SETICON) {
    // The icon is sent to a static control inside the box, so the property goes on the parent, the
    // window the watching process finds.
    HWND box = GetParent(message->hwnd);
    char windowClass[16] = {};
    GetClassNameA(box, windowClass, sizeof windowClass);
    // #32770 is the system's dialog class; icons set on statics in other windows are left
    // unmarked.
    if (std::string(windowClass) == "#32770")
      SetPropA(box, kIconProperty, reinterpret_cast<HANDLE>(static_cast<intptr_t>(IconStyle(reinterpret_cast<HICON>(message->wParam)))));
  }
  // Passes the message on, so that other hooks on this thread still see it.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Static start-up runs on the main thread, before any test (or library) shows a box.
const HHOOK iconMarker = SetWindowsHookExA(WH_CALLWNDPROC, MarkMessageBoxIcon, nullptr, GetCurrentThreadId());

// Text beyond 4095 bytes is cut off, and a window without text gives an empty string.
std::string WindowText(HWND window) {
  char text[4096] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// An empty argument becomes a pair of quotes, as it would otherwise vanish from the command line.
// One with a blank, tab or quote is wrapped and its quotes escaped: a "b turns into "a \"b".
std::string QuoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

struct BoxSearch {
  DWORD processId;
  std::vector<HWND> boxes;
};

std::vector<int> StandardButtons(HWND box) {
  std::vector<int> buttons;
  // Relies on the standard ids running without a gap from IDOK, 1, to IDNO, 7. A yes/no box
  // therefore gives 6 and 7.
  for (int id = IDOK; id <= IDNO; ++id)
    if (GetDlgItem(box, id)) buttons.push_back(id);
  return buttons;
}

BOOL CALLBACK CollectBoxes(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<BoxSearch*>(context);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  char windowClass[16] = {};
  GetClassNameA(window, windowClass, sizeof windowClass);
  // Dialogs of other processes, and ones not yet shown, are passed over; a later poll can still
  // pick up the latter.
  if (processId == search->processId && std::string(windowClass) == "#32770" && IsWindowVisible(window))
    search->boxes.push_back(window);
  // TRUE keeps the enumeration going, so several boxes open at once are all collected.
  return TRUE;
}

// The button id to press: the given one, or the box's default button.
WPARAM ButtonFor(HWND box, int answer) {
  if (answer) return static_cast<WPARAM>(answer);
  const LRESULT defaultId = SendMessageA(box, DM_GETDEFID, 0, 0);
  // The reply holds DC_HASDEFID in its high word when there is a default button, and that button's
  // id in the low word.
  return HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK;
}

// A copy of the environment block with `directories` in front of PATH.
std::string EnvironmentWithPath(const std::vector<std::string>& directories) {
  std::string block;
  std::string path;
  char* strings = GetEnvironmentStringsA();
  // The block is a run of zero-terminated strings closed by an empty one, which ends the loop.
  for (const char* entry = strings; *entry; entry += std::strlen(entry) + 1) {
    // Compared without regard to case, since Windows often spells the name "Path". The entry is
    // held back so that the new block has just one PATH.
    if (StrCmpNIA(entry, "PATH=", 5) == 0) path = entry + 5;
    else block.append(entry).push_back('\0');
  }
  FreeEnvironmentStringsA(strings);
  std::string front;
  for (const std::string& directory : directories) front += directory + ";";
  block.append("PATH=" + front + path).push_back('\0');
  // The second zero closes the block; CreateProcess would read past the end without it.
  block.push_back('\0');
  return block;
}

// The ids of the running processes whose executable file is `fileName`.
std::set<DWORD> ProcessesNamed(const std::string& fileName) {
  std::set<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32 entry = {};
  // Process32First fails unless the structure's size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, fileName.c_str()) == 0) ids.insert(entry.th32ProcessID);
  CloseHandle(snapshot);
  return ids;
}

// Spells out the parent's directory when none was given, because the status file's path is built
// from it.
std::string WorkingDirectory(const ChildOptions& options) {
  if (!options.workingDirectory.empty()) return options.workingDirectory;
  char directory[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, directory);
  return directory;
}

// Wine runs a Unix program given to CreateProcess but gives no handle for it: the shell runs
// `wine <child>` and writes wine's status to `statusFile`, and the child is found among the
// processes by its file name.
bool StartThroughShell(const ChildOptions& options, const std::string& statusFile, PROCESS_INFORMATION& process) {
  const std::string fileName = options.executable.substr(options.executable.find_last_of("\\/") + 1);
  // Taken before the launch, so that processes of the same name are not mistaken for the child.
  // This matters when a test re-runs its own executable, as the parent then bears that name too.
  const std::set<DWORD> before = ProcessesNamed(fileName);
  std::string script = "wine " + ShellQuote(options.executable);
  for (const std::string& argument : options.arguments) script += " " + ShellQuote(argument);
  // The shell starts in the directory that holds the status file, so the bare file name reaches it
  // without a Windows path.
  script += "; echo $? > " + ShellQuote(statusFile.substr(statusFile.rfind('\\') + 1));
  std::string commandLine = "/bin/sh -c \"" + script + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION shell = {};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      WorkingDirectory(options).c_str(), &startup, &shell))
    return false;
  for (DWORD waited = 0; waited < options.timeoutMs; waited += 20) {
    for (DWORD id : ProcessesNamed(fileName)) {
      if (before.count(id)) continue;
      process.dwProcessId = id;
      // These rights cover what RunChild does with the handle: wait, read the exit code and end
      // the process. A process that cannot be opened is tried again on the next pass.
      process.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, id);
      if (process.hProcess) return true;
    }
    Sleep(20);
  }
  return false;
}

}  // namespace

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
  // quote added and the string reopened: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int ReadStatusFile(const std::string& statusFile, DWORD timeoutMs) {
  for (const ULONGLONG start = GetTickCount64(); GetTickCount64() - start < timeoutMs; Sleep(20)) {
    std::ifstream file(statusFile);
    int status = -1;
    // The file can exist before the number is in it; a failed read then leads to another try after
    // 20 ms.
    if (file >> status) {
      // Closed first, because an open handle would keep the file from being deleted.
      file.close();
      DeleteFileA(statusFile.c_str());
      return status;
    }
  }
  return -1;
}

ChildResult RunChild(const ChildOptions& options) {
  ChildResult result;
  PROCESS_INFORMATION process = {};
  std::string statusFile;
  if (options.throughShell) {
    static std::atomic<int> shellRuns{0};
    // The process id and the counter keep runs apart, both in parallel test processes and within
    // this one. A file left by an earlier process with the same id is deleted, or its old status
    // would be read.
    statusFile = WorkingDirectory(options) + "\\child-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(++shellRuns) + ".status";
    DeleteFileA(statusFile.c_str());
    if (!StartThroughShell(options, statusFile, process)) return result;
  } else {
    std::string commandLine = QuoteArgument(options.executable);
    for (const std::string& argument : options.arguments) commandLine += " " + QuoteArgument(argument);
    std::string environment;
    if (!options.dllDirectories.empty()) environment = EnvironmentWithPath(options.dllDirectories);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // The command line is passed as a writable buffer, as CreateProcess requires. A null
    // environment or directory means the child inherits the parent's.
    if (!CreateProcessA(options.executable.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                        environment.empty() ? nullptr : &environment[0],
                        options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str(), &startup,
                        &process))
      return result;
  }
  result.started = true;

  // A box can still be open at the next poll after its answer was posted; remembering its handle
  // keeps it from being recorded and answered twice.
  std::set<HWND> answered;
  const DWORD start = GetTickCount();
  // The wait doubles as the polling interval: boxes are looked for about every 50 ms, and the
  // child's exit ends the loop at once.
  while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
    if (GetTickCount() - start > options.timeoutMs) {
      TerminateProcess(process.hProcess, 0xDEAD);
      // TerminateProcess returns before the process is gone, so this wait makes the exit code read
      // below final.
      WaitForSingleObject(process.hProcess, INFINITE);
      result.timedOut = true;
      break;
    }
    BoxSearch search{process.dwProcessId, {}};
    EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&search));
    for (HWND box : search.boxes) {
      if (!answered.insert(box).second) continue;
      // Everything is read before the answer is posted, since the answer closes the box.
      result.boxes.push_back({WindowText(box), WindowText(GetDlgItem(box, kMessageBoxTextId)), StandardButtons(box),
                              static_cast<int>(reinterpret_cast<intptr_t>(GetPropA(box, kIconProperty)))});
      const size_t seen = result.boxes.size();
      // Past the end of the list the last answer repeats. With answers {6, 7} the third box takes
      // index min(3, 2) - 1 = 1, which is 7.
      const int answer = options.answers.empty() ? 0 : options.answers[std::min(seen, options.answers.size()) - 1];
      // Posted, not sent, so the watcher does not wait while the child handles the click.
      PostMessageA(box, WM_COMMAND, ButtonFor(box, answer), 0);
      if (options.afterAnswer) options.afterAnswer();
    }
  }
  GetExitCodeProcess(process.hProcess, &result.exitCode);
  if (options.throughShell) result.shellStatus = ReadStatusFile(statusFile, 5000);
  // A child started through the shell was opened by process id and has no thread handle.
  if (process.hThread) CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

std::string ThisExecutable() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

std::string ThisExecutableDirectory() {
  std::string path = ThisExecutable();
  return path.substr(0, path.rfind('\\'));
}

ChildOptions ScenarioOfThisExecutable(const std::string& testName) {
  ChildOptions options;
  options.executable = ThisExecutable();
  // The scenarios are disabled tests, which the filter alone would not run; the second flag allows
  // it.
  options.arguments = {"--gtest_filter=" + testName, "--gtest_also_run_disabled_tests"};
  return options;
}

std::string MakeTempDirectory(const std::string& prefix) {
  char base[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, base);
  static unsigned counter = 0;
  for (;;) {
    const std::string directory = std::string(base) + prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(++counter);
    // Creating the directory also claims its name. A name already taken moves on to the next
    // number, and any other error gives an empty string.
    if (CreateDirectoryA(directory.c_str(), nullptr)) return directory;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
  }
}

void RemoveTree(const std::string& directory) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      // Following these two entries would recurse into the same directory or climb out of it.
      if (name == "." || name == "..") continue;
      const std::string path = directory + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
      else DeleteFileA(path.c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  // Only an empty directory can be removed, so this comes after its contents and after the search
  // handle is closed.
  RemoveDirectoryA(directory.c_str());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as failure; with no bytes to write, the result is an empty file and true.
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

}  // namespace test_support
