// The library's life in a process: start-up at attach, the host's notification
// function, the release of the library's data and the end at detach.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "frame/records.h"

// This library's identity: the 36 fields of its LibraryInfo before the builder
// fills the counts and tables.
LibraryInfoRecord MakeLibraryInfo();

// Checks for the engine file, registers the catalogue and finishes the
// library-information record. Result 0.
int32_t LibraryStartup();

// Stores the library's module handle in the builder (the host program's when
// null). Result 1.
int32_t DllAttachHook(HMODULE module, DWORD reason, void* reserved);

// The notification function the host calls (its address is at LibraryInfo +120).
extern "C" int32_t __stdcall velmora_ProcessNotifyLib(int32_t code, int32_t p1, int32_t p2);
// The answer to one host-to-library code; -1 for a code it does not know.
int32_t HandleHostNotification(int32_t code, int32_t p1, int32_t p2);

// Host code 6: finalises the engine and removes the Tab-key hook when the
// library has used the engine and it was initialised.
void FreeLibraryData();

// The directory of the host program, without a trailing "\".
std::string HostProgramDirectory();
// Whether ".\node.dll" exists in the current directory.
bool EngineFilePresent();
