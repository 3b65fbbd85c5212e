#pragma once
#include <windows.h>

#include <string>

// Owns one Win32 event handle (0 when none).
class EventObject {
 public:
  EventObject() = default;
  explicit EventObject(HANDLE handle) : handle_(handle) {}
  ~EventObject() { Close(); }
  EventObject(const EventObject&) = delete;
  EventObject& operator=(const EventObject&) = delete;

  // True when there is no handle; otherwise clears the field and returns CloseHandle's result.
  bool Close();
  HANDLE Handle() const { return handle_; }
  // Stores a new handle without closing the old one (hands the old one to the caller).
  HANDLE Handle(HANDLE replacement);
  bool IsValid() const { return handle_ != nullptr; }
  // True at once when a handle is held. An empty name makes an unnamed event.
  bool Create(bool manualReset = false, bool initialState = false, const std::string& name = std::string(),
              SECURITY_ATTRIBUTES* security = nullptr);
  bool Open(const std::string& name, bool inherit = false, DWORD access = EVENT_ALL_ACCESS);
  bool Set();
  bool Reset();
  bool Pulse();
  bool Wait(DWORD timeoutMs = INFINITE);

 private:
  HANDLE handle_ = nullptr;
};
