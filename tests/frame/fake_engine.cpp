// A stand-in engine file with just what the library's release of its data asks:
// whether the engine is initialised (answered with junk in the upper bytes, as
// an engine's one-byte bool may come back) and its finalisation, counted; and the
// version, for a command that uses the engine first.
#include <cstdint>

namespace {
uint32_t g_initializedAnswer = 0;
int g_finalizeCount = 0;
}  // namespace

extern "C" __declspec(dllexport) uint32_t __cdecl wkeIsInitialize() { return g_initializedAnswer; }
extern "C" __declspec(dllexport) void __cdecl wkeFinalize() { ++g_finalizeCount; }
extern "C" __declspec(dllexport) uint32_t __cdecl wkeGetVersion() { return 0x00010203; }

extern "C" __declspec(dllexport) void __cdecl fakeEngine_SetInitializedAnswer(uint32_t answer) {
  g_initializedAnswer = answer;
}
extern "C" __declspec(dllexport) int __cdecl fakeEngine_FinalizeCount() { return g_finalizeCount; }
