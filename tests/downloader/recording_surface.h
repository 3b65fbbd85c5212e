#pragma once
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/download_context.h"
#include "engine/download_surface.h"

// A window stand-in for engine tests: records what the engine shows and answers its questions.
class RecordingSurface : public DownloadSurface {
 public:
  struct Message {
    std::string text;
    std::string title;  // "(default)" for the host's default title
  };
  // Called with each message box before it is answered; returns the button pressed.
  std::function<int(const Message&)> answer = [](const Message&) { return 0; };
  std::string savePathBox;
  // Called with each label text after it is recorded.
  std::function<void(const std::string&)> onLabel = [](const std::string&) {};

  void ShowProgressText(const std::string& text) override {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      labels.push_back(text);
    }
    onLabel(text);
  }
  void SetBarPosition(int position) override {
    std::lock_guard<std::mutex> hold(mutex_);
    bar = position;
    barHistory.push_back(position);
  }
  int BarPosition() override {
    std::lock_guard<std::mutex> hold(mutex_);
    return bar;
  }
  std::string SavePathText() override { return savePathBox; }
  int ShowMessage(const std::string& text, int buttons, const char* title) override {
    Message m{text, title ? title : "(default)"};
    {
      std::lock_guard<std::mutex> hold(mutex_);
      messages.push_back(m);
    }
    return answer(m);
  }
  void RevealSavedFile(const std::string& path) override { revealed.push_back(path); }
  // The label shown last; none yet when the run failed before its first.
  std::string LastLabel() {
    std::lock_guard<std::mutex> hold(mutex_);
    return labels.empty() ? "(no label)" : labels.back();
  }
  void ProcessMessages() override {}

  std::vector<std::string> labels;
  std::vector<int> barHistory;
  std::vector<Message> messages;
  std::vector<std::string> revealed;
  int bar = -1;

 private:
  std::mutex mutex_;
};

// The pool's threads outlive any stop that does not wait, so its context lives for the whole test
// process, as it lives for the whole program.
inline DownloadContext& ProcessDownloadContext() {
  static DownloadContext* context = new DownloadContext;
  return *context;
}
