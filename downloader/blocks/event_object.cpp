/*
 * Puts the Win32 event calls behind one owned handle. Create and Open keep a handle that is
 * already held and ignore their arguments, so Close must come first to switch to another event.
 * Signalling and waiting return false while no handle is held.
 */
#include "blocks/event_object.h"

bool EventObject::Close() {
  if (!handle_) return true;
  HANDLE handle = handle_;
  handle_ = nullptr;
  return CloseHandle(handle) != FALSE;
}

HANDLE EventObject::Handle(HANDLE replacement) {
  HANDLE old = handle_;
  handle_ = replacement;
  return old;
}

bool EventObject::Create(bool manualReset, bool initialState, const std::string& name,
                         SECURITY_ATTRIBUTES* security) {
  if (handle_) return true;
  handle_ = CreateEventA(security, manualReset, initialState, name.empty() ? nullptr : name.c_str());
  return handle_ != nullptr;
}

bool EventObject::Open(const std::string& name, bool inherit, DWORD access) {
  if (handle_) return true;
  handle_ = OpenEventA(access, inherit, name.c_str());
  return handle_ != nullptr;
}

bool EventObject::Set() { return handle_ && SetEvent(handle_); }

bool EventObject::Reset() { return handle_ && ResetEvent(handle_); }

bool EventObject::Pulse() { return handle_ && PulseEvent(handle_); }

bool EventObject::Wait(DWORD timeoutMs) {
  // A timeout and a failed wait both come back as false.
  return handle_ && WaitForSingleObject(handle_, timeoutMs) == WAIT_OBJECT_0;
}
