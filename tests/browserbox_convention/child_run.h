// Runs one scenario of this test exe in a child process and answers the message
// boxes it shows, so that a path ending the process can be watched from outside.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct SeenBox {
  std::string title;  // GBK, as the box shows it
  std::string text;
};

struct ChildOutcome {
  bool finished = false;  // false: still running after the time limit (then killed)
  DWORD exitCode = 0;
  std::vector<SeenBox> boxes;
};

// `scenario` names a disabled test of this exe (Suite.DISABLED_Name); every box
// is answered with OK.
ChildOutcome RunScenarioInChild(const std::string& scenario, const std::string& workingDirectory);

// A folder of the build tree as Wine's Windows programs see it.
std::string WindowsPath(const char* unixPath);
