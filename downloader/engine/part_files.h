#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

// Block-wise file steps of the engine. Paths are GBK texts.

// Length of an existing regular file, -1 when there is none.
int64_t FileLength(const std::string& path);
// The error says the disk had no room.
bool IsNoRoom(DWORD error);
// Appends the file's bytes to an open mapped-file handle through read-only views of bounded size, so
// private memory does not grow with the file. False when the file cannot be read or a write fails;
// then `noRoom`, when given, tells whether a write failed for want of room on the disk.
bool AppendFileTo(uint32_t mappedHandle, const std::string& path, bool* noRoom = nullptr);
