// What the member-command tests share: argument values of every declared type, the
// stand-in engine's own readers, and a fixture that names a box's view as the
// engine's call log does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browser_box_fixture.h"

extern "C" {
__declspec(dllimport) int __cdecl jsToInt(jsExecState es, jsValue v);
__declspec(dllimport) HDC __cdecl wkeGetViewDC(wkeWebView view);
__declspec(dllimport) int __cdecl wkeGetWidth(wkeWebView view);
__declspec(dllimport) int __cdecl wkeGetHeight(wkeWebView view);
__declspec(dllimport) jsExecState __cdecl wkeGlobalExec(wkeWebView view);
__declspec(dllimport) wkeWebUrlRequestPtr __cdecl wkeNetCreateWebUrlRequest(const char* url, const char* method,
                                                                            const char* mime);
}

ArgumentValue BoolValue(bool value);
ArgumentValue FloatValue(float value);
ArgumentValue PointerValue(const void* address);
// A byte set of `bytes` as the host passes it; the block lives until the test program ends.
ArgumentValue BytesValue(const std::string& bytes);
// The UTF-16 units of `text` with their two-byte terminator, as a byte set.
ArgumentValue WideValue(const wchar_t* text);
// The same units and terminator as bytes, for comparing with "W" results.
std::string WideBytes(const wchar_t* text);

float ResultFloat(const ArgumentValue& result);
int64_t ResultInt64(const ArgumentValue& result);

// The URL of a page written under the loopback web root; empty when no server runs.
std::string ServeMemberPage(const std::string& name, const std::string& utf8Html);

// A command with its arguments (after the box) and the engine call it must make.
struct EngineCallCase {
  int command;
  std::vector<ArgumentValue> arguments;
  std::string call;  // a line of the engine's call log; "{v}" is the box's view
};

class MemberTest : public BrowserBoxTest {
 protected:
  // The view's name in the engine's call log, e.g. "v3".
  static std::string ViewName(const Box& box) { return "v" + std::to_string(standin_view_serial(box.view())); }
  // Whether the call log holds the line `call`, where "{v}" stands for the box's view.
  static bool Logged(const Box& box, std::string call);
  static std::string Setting(const Box& box, const char* key);
  // Runs each case on its own log and checks for its call line.
  void ExpectEngineCalls(const Box& box, const std::vector<EngineCallCase>& cases);
};
