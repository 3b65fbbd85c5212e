/*
 * Starts the running exe again with a filter for one test, then alternates a 100 ms wait with a
 * sweep of the top-level windows, up to 600 times. A sweep hands a BoxSearch through EnumWindows
 * to the callback, which gathers the child's visible dialogs; each new one is recorded and then
 * answered.
 */
#include "child_run.h"

#include <set>

namespace {

struct BoxSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectBoxes(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<BoxSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  if (owner == search->processId && std::string(className) == "#32770" && IsWindowVisible(window)) {
    search->found.push_back(window);
  }
  return TRUE;
}

// A null window gives an empty string, so a box without the text control is still recorded.
std::string WindowText(HWND window) {
  char text[1024] = {};
  if (window != nullptr) GetWindowTextA(window, text, sizeof text);
  return text;
}

}  // namespace

std::string WindowsPath(const char* unixPath) { return std::string("Z:") + unixPath; }

ChildOutcome RunScenarioInChild(const std::string& scenario, const std::string& workingDirectory) {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string commandLine =
      std::string("\"") + exe + "\" --gtest_also_run_disabled_tests --gtest_filter=" + scenario;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ChildOutcome outcome;
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, workingDirectory.c_str(),
                      &startup, &process)) {
    return outcome;
  }
  std::set<HWND> answered;
  for (int step = 0; step < 600 && !outcome.finished; ++step) {
    outcome.finished = WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0;
    BoxSearch search{process.dwProcessId, {}};
    EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&search));
    for (HWND box : search.found) {
      // The posted OK is handled later, on the child's own thread, so a box can still be visible
      // in the next sweep; the set keeps it from being recorded and answered twice.
      if (!answered.insert(box).second) continue;
      outcome.boxes.push_back({WindowText(box), WindowText(GetDlgItem(box, 0xFFFF))});
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
  }
  if (!outcome.finished) TerminateProcess(process.hProcess, 99);
  GetExitCodeProcess(process.hProcess, &outcome.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return outcome;
}
