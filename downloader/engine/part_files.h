#pragma once
#include <cstdint>
#include <string>

// Block-wise file steps of the engine. Paths are GBK texts.

// Length of an existing regular file, -1 when there is none.
int64_t FileLength(const std::string& path);
// Free bytes of the drive that holds the file `path` names (whether or not it exists), -1 when unknown.
int64_t FreeBytesBeside(const std::string& path);
// Appends the file's bytes to an open mapped-file handle through read-only views of bounded size, so
// private memory does not grow with the file. False when the file cannot be read or a write fails.
bool AppendFileTo(uint32_t mappedHandle, const std::string& path);
