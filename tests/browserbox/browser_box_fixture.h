// velmora.dll loaded by the host stand-in once per test program, and browser
// boxes made on a real window as the host makes them.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "browserbox/view/engine_view.h"
#include "host_runtime.h"
#include "standin_probe.h"
#include "unit_host.h"

// The stand-in engine's own functions, for reading what the library gave it.
extern "C" {
__declspec(dllimport) HWND __cdecl wkeGetHostHWND(wkeWebView view);
__declspec(dllimport) const char* __cdecl wkeGetString(wkeString s);
__declspec(dllimport) void* __cdecl wkeGetUserKeyValue(wkeWebView view, const char* key);
__declspec(dllimport) void __cdecl wkeSetUserKeyValue(wkeWebView view, const char* key, void* value);
}

constexpr uint32_t kFormId = 0x10001;

struct Box {
  host_runtime::HostWindowObject* object = nullptr;
  uint32_t unitId = 0;
  HWND outer() const { return object ? object->window : nullptr; }
  HWND inner() const { return GetWindow(outer(), GW_CHILD); }
  // The view of the box, read from the engine view on its inner window.
  wkeWebView view() const;
  uint32_t objectAddress() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)); }
};

class BrowserBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A new box on the test window; `saved` as the host's saved property data.
  Box CreateBox(const std::optional<std::string>& saved = std::nullopt, int width = 400, int height = 300);
  // Calls command `index` with the box as argument 1 and `more` after it; the
  // result record starts zeroed with type word `resultType`.
  ArgumentValue CallMember(const Box& box, int index, std::vector<ArgumentValue> more = {},
                           uint32_t resultType = 0);
  ArgumentValue CallMember(uint32_t formId, uint32_t unitId, int index, std::vector<ArgumentValue> more = {},
                           uint32_t resultType = 0);
  static std::string EngineLog() { return standin_log(); }

  static host_runtime::SupportLibrary library_;
  static unit_host::UnitInterface unitInterface_;
  static HWND window_;
  uint32_t nextUnitId_ = 1;
};

// Pumps the thread's messages until the stand-in engine has no load pending.
void PumpUntilIdle();
// Copies a text result and frees the block it came in; "<null>" for no block.
std::string TakeText(const ArgumentValue& result);
// The bytes of a byte-set result (without its header), freeing the block; "<null>" for no block.
std::string TakeBytes(const ArgumentValue& result);
uint32_t Value32(const ArgumentValue& result);
