/*
 * Turns the download engine's display calls into host calls on the main window. The class keeps no
 * state of its own, so the bar position and the save path are read back from the controls at each
 * call.
 */
#include "program/window_surface.h"

#include "host_core.h"
#include "host_runtime.h"
#include "program/main_form.h"
#include "program_host.h"

using namespace program_host;

void WindowSurface::ShowProgressText(const std::string& text) {
  WriteTextProperty(main_form::kWindow, main_form::kProgressLabel, kPropertyText, text);
}

void WindowSurface::SetBarPosition(int position) {
  WriteIntProperty(main_form::kWindow, main_form::kProgressBar, kPropertyPosition, position);
}

// Gives what the control holds now, not a remembered copy of the last SetBarPosition.
int WindowSurface::BarPosition() {
  return ReadIntProperty(main_form::kWindow, main_form::kProgressBar, kPropertyPosition);
}

std::string WindowSurface::SavePathText() {
  return ReadTextProperty(main_form::kWindow, main_form::kSavePathBox, kPropertyText);
}

int WindowSurface::ShowMessage(const std::string& text, int buttons, const char* title) {
  return ShowMessageBox(text, buttons, title);
}

// Shell-interface library (index 2), command 6 with operation 4: show the saved file.
void WindowSurface::RevealSavedFile(const std::string& path) {
  constexpr int kShellLibrary = 2;
  constexpr int kShellCommand = 6;
  constexpr int kShowInFileManager = 4;
  // The command gets five arguments: the operation, the path and three omitted ones. The path
  // pointer belongs to the caller's string, which lives until this call returns.
  CallLibraryCommand(kShellLibrary, kShellCommand,
                     {host_runtime::IntValue(kShowInFileManager), host_runtime::TextValue(path.c_str()),
                      host_runtime::OmittedValue(), host_runtime::OmittedValue(), host_runtime::OmittedValue()});
}

void WindowSurface::ProcessMessages() { ProcessPendingMessages(); }
