// Fails every test during which the stand-in engine recorded a violation that the
// test did not take itself. The engine may come in as an import or be loaded by
// velmora later, so it is looked for by name around each test; a module named
// node.dll without the stand-in's probe (a fake engine) is not the stand-in.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

using Violations = const char*(__cdecl*)();
using ClearViolations = void(__cdecl*)();

FARPROC StandinProbe(const char* name) {
  HMODULE engine = GetModuleHandleA("node.dll");
  return engine ? GetProcAddress(engine, name) : nullptr;
}

class EngineWitness : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    if (auto clear = reinterpret_cast<ClearViolations>(StandinProbe("standin_clear_violations"))) clear();
  }
  // Runs before the result printer's own OnTestEnd, so the failure shows with the test.
  void OnTestEnd(const testing::TestInfo&) override {
    auto violations = reinterpret_cast<Violations>(StandinProbe("standin_violations"));
    if (!violations || !*violations()) return;
    ADD_FAILURE() << "the engine was called as a real engine would not allow:\n" << violations();
    reinterpret_cast<ClearViolations>(StandinProbe("standin_clear_violations"))();
  }
};

const bool installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new EngineWitness);
  return true;
}();

}  // namespace
