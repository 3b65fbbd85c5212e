// The Tab-key message hook that the engine view installs with the engine;
// released when the host releases the library's data.
#pragma once

#include <windows.h>

HHOOK TabKeyHook();
void SetTabKeyHook(HHOOK hook);
// Unhooks it when one is set and clears the handle.
void RemoveTabKeyHook();
