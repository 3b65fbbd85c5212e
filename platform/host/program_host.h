#pragma once
// The host runtime's program side: what a program built for the host gets from it. It creates the
// start window and its controls from a form description, runs the program's handlers for control
// events by event index, reads and writes control properties by number (from any thread: the access
// is carried out on the window thread; a write from another thread is queued there and does not
// wait), calls commands of support libraries by library index and
// command index, and runs the program's clean-up routine when the process ends.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "browserbox/convention/argument_value.h"

namespace program_host {

enum class ControlKind { kLabel, kEditBox, kButton, kProgressBar, kBrowserBox };

struct ControlSpec {
  ControlKind kind;
  uint32_t formId;
  int left, top, width, height;
  const char* text;  // initial text or caption; null for none
  bool disabled;
  bool tabStop;
  uint32_t unitTypeId;  // browser box: high word library index + 1, low word its window-unit type
};

struct WindowSpec {
  uint32_t formId;
  const char* title;
  int left, top, width, height;
  const ControlSpec* controls;
  size_t controlCount;
};

// Property numbers the host knows.
enum PropertyNumber : int {
  kPropertyDisabled = 6,  // 0 = enabled
  kPropertyText = 8,      // content of an edit box, caption of a label or button
  kPropertyPosition = 13, // position of a progress bar
};

// A command entry of a support library: result, argument count, arguments; the caller cleans.
using CommandEntry = void(__cdecl*)(ArgumentValue* result, int32_t count, ArgumentValue* args);

// An event handler: the event's 32-bit arguments; the answer is the event's result.
using EventHandler = std::function<int32_t(const std::vector<int32_t>& args)>;

// Message box buttons and answers as the host numbers them.
constexpr int kButtonsOk = 0;
constexpr int kButtonsYesNo = 4;
constexpr int kAnswerOk = 0;
constexpr int kAnswerYes = 5;
constexpr int kAnswerNo = 6;

// Support libraries are named by the program in a fixed order; index 0 is the host's core library.
// `entry` is the library-list text: name, identity GUID, major, minor version and title, CR-separated;
// the library file is the name + ".dll" beside the program. False when it cannot be loaded or does
// not match the entry (the host has then shown why).
bool LoadSupportLibrary(int index, const std::string& entry);
// The host's own libraries (shell interface, special functions) register their command tables.
void RegisterBuiltInLibrary(int index, const CommandEntry* commands, size_t count);

void BindEvent(uint32_t windowFormId, uint32_t controlFormId, int eventIndex, EventHandler handler);
// Creates the window and its controls, shows it and raises window event 0. False when it failed.
bool LoadStartWindow(const WindowSpec& spec);
// Runs until the start window is gone; returns the exit code.
int RunMessageLoop();
HWND StartWindow();

std::string ReadTextProperty(uint32_t windowFormId, uint32_t controlFormId, int number);
int32_t ReadIntProperty(uint32_t windowFormId, uint32_t controlFormId, int number);
void WriteTextProperty(uint32_t windowFormId, uint32_t controlFormId, int number, const std::string& text);
void WriteIntProperty(uint32_t windowFormId, uint32_t controlFormId, int number, int32_t value);

// Calls command `command` of library `library` with the arguments as the host passes them; the
// result's value (zero when the library or command is unknown).
ArgumentValue CallLibraryCommand(int library, int command, std::vector<ArgumentValue> args);
// A text result of a command as a string; frees the block the library handed over.
std::string TakeTextResult(const ArgumentValue& result);

void RegisterCleanup(void (*routine)());
// Runs the clean-up routine and ends the process; with exit code 0xE1 instead
// when the stand-in engine recorded violations (listed on the standard error).
[[noreturn]] void EndProcess(int exitCode);

}  // namespace program_host
