// Records the code page of every conversion this program asks the system for.
// Under the tests' system code page 936, the conversions' results cannot tell a
// given 0 (the system code page) from an absent one (936); what is asked can.
#pragma once

#include <windows.h>

#include <vector>

// While one lives, this program's import slots of MultiByteToWideChar and
// WideCharToMultiByte lead through the recorder to the system's functions.
class CodePageRecorder {
 public:
  CodePageRecorder();
  ~CodePageRecorder();
  CodePageRecorder(const CodePageRecorder&) = delete;
  CodePageRecorder& operator=(const CodePageRecorder&) = delete;

  const std::vector<UINT>& codePages() const { return codePages_; }

 private:
  static int WINAPI ToWide(UINT codePage, DWORD flags, LPCCH text, int length, LPWSTR out, int units);
  static int WINAPI ToMultiByte(UINT codePage, DWORD flags, LPCWCH text, int length, LPSTR out, int bytes,
                                LPCCH defaultChar, LPBOOL usedDefault);

  static CodePageRecorder* active_;
  std::vector<UINT> codePages_;
  void** toWideSlot_;
  void** toMultiByteSlot_;
  void* toWide_;
  void* toMultiByte_;
};
