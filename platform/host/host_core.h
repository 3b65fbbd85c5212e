#pragma once
// The host core library's commands that a program calls directly.
#include <string>

namespace program_host {

// Shows a message box owned by the start window when called on its thread, else by none.
// `buttons` is kButtonsOk or kButtonsYesNo; a null title is the host's default title.
// Returns the button pressed (kAnswerYes for Yes).
int ShowMessageBox(const std::string& text, int buttons, const char* title);

// Handles the pending messages of the calling thread.
void ProcessPendingMessages();

}  // namespace program_host
