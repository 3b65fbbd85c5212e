// The DLL's entry points: the loader's attach and detach, and the only export.
#include <windows.h>

#include "frame/exit_routines.h"
#include "frame/library_builder.h"
#include "frame/library_startup.h"

extern "C" const LibraryInfo* GetNewInf() { return TheLibraryBuilder().GetLibraryInfo(); }

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      CreateLibraryBuilder();
      LibraryStartup();
      return DllAttachHook(module, reason, reserved);
    case DLL_PROCESS_DETACH:
      DllAttachHook(module, reason, reserved);
      RunLibraryExitRoutines();
      return TRUE;
    default:
      return TRUE;
  }
}
