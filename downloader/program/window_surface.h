#pragma once
#include "engine/download_surface.h"

// The download engine's view of the main window: the progress label and bar, the save-path box,
// host message boxes and the shell-interface library's "show the file" step.
class WindowSurface : public DownloadSurface {
 public:
  void ShowProgressText(const std::string& text) override;
  void SetBarPosition(int position) override;
  int BarPosition() override;
  std::string SavePathText() override;
  int ShowMessage(const std::string& text, int buttons, const char* title) override;
  void RevealSavedFile(const std::string& path) override;
  void ProcessMessages() override;
};
