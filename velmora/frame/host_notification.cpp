// The notification function: the host's requests to the library, and the
// greeting in the IDE's output pane on the first of them.
#include <string>

#include "frame/engine_seam.h"
#include "frame/library_builder.h"
#include "frame/library_startup.h"
#include "frame/tab_key_hook.h"

namespace {

// Host-to-library codes.
constexpr int32_t kHandOverHostFunction = 1;
constexpr int32_t kReleaseLibraryData = 6;
constexpr int32_t kLinkNames = 14;
constexpr int32_t kNotifyFunctionName = 15;
constexpr int32_t kDependentLibraries = 16;

// Tried once per process, on the first notification whatever its code.
bool g_greetingTried = false;

void GreetOnce() {
  if (g_greetingTried) return;
  g_greetingTried = true;
  const HostLink probe = TheLibraryBuilder().GetHostLink();
  if (probe.ProgramTypeIs2() || !probe.GetIdeMainWindow()) return;
  const std::string greeting =
      EngineFilePresent() ? std::string("\r\n欢迎使用Velmora支持库！")
                          : "\r\n欢迎使用Velmora支持库！请检查：" + HostProgramDirectory() +
                                "\\node.dll 是否存在，不然可能会干扰正常使用哦！";
  HostLink writer = TheLibraryBuilder().GetHostLink();
  writer.WriteIdeOutput(greeting.c_str());
}

}  // namespace

int32_t HandleHostNotification(int32_t code, int32_t p1, int32_t) {
  LibraryBuilder& builder = TheLibraryBuilder();
  switch (code) {
    case kHandOverHostFunction:
      if (!builder.HostNotifyFunction() && !builder.ModuleHandle()) builder.ModuleHandle(GetModuleHandleA(nullptr));
      builder.HostNotifyFunction(reinterpret_cast<NotifyFunction>(p1));
      return 0;
    case kReleaseLibraryData:
      FreeLibraryData();
      return 0;
    case kLinkNames:
      return reinterpret_cast<int32_t>(builder.GetLinkNameTable());
    case kNotifyFunctionName:
      return reinterpret_cast<int32_t>(builder.GetNotifyFunctionName());
    case kDependentLibraries:
      return 0;
    default:
      return -1;
  }
}

extern "C" int32_t __stdcall velmora_ProcessNotifyLib(int32_t code, int32_t p1, int32_t p2) {
  const int32_t answer = HandleHostNotification(code, p1, p2);
  GreetOnce();
  return answer;
}

// A library that never used the engine has nothing to finalise, and asking would
// load node.dll, whose absence ends the process.
void FreeLibraryData() {
  if (!EngineInUse() || !EngineIsInitialized()) return;
  FinalizeEngine();
  RemoveTabKeyHook();
}
