#pragma once
#include <string>

// What the download engine needs of the window it runs in: the progress label and bar, the save-path
// box, message boxes and the shell step after a merge. The program backs it with the host's control
// properties; a worker may call the progress operations, which the host carries out on the window thread.
class DownloadSurface {
 public:
  static constexpr int kButtonsOk = 0;
  static constexpr int kButtonsYesNo = 4;
  static constexpr int kAnswerYes = 5;

  virtual ~DownloadSurface() = default;
  virtual void ShowProgressText(const std::string& text) = 0;
  virtual void SetBarPosition(int position) = 0;
  virtual int BarPosition() = 0;
  virtual std::string SavePathText() = 0;
  // Returns the button pressed, kAnswerYes for Yes. A null title is the host's default title.
  virtual int ShowMessage(const std::string& text, int buttons, const char* title) = 0;
  virtual void RevealSavedFile(const std::string& path) = 0;
  // Handles the pending window messages of the calling thread.
  virtual void ProcessMessages() = 0;
};
