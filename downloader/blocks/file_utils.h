#pragma once
#include <string>

#include "blocks/byte_set.h"

// Path operations. Paths arrive as GBK text and reach Windows in their UTF-16 form, so paths with
// Chinese characters work whatever the system code page is.

// The UTF-16LE form of a GBK text with its two-byte terminator; empty for an empty text. With strip,
// the characters before the first NUL, without a terminator.
ByteSet ToUtf16(const std::string& text, bool strip = false);
// The UTF-16 characters before the first NUL, plus a new terminator when asked; empty when the
// first character is NUL or no NUL ends the characters.
ByteSet Utf16UpToNul(const ByteSet& utf16, bool addTerminator = false);

bool DirectoryExists(const std::string& path);
// Creates every missing directory of the path (a closing backslash included); true when the path then
// names a directory. Paths of fewer than three characters create nothing.
bool EnsureDirectoryTree(const std::string& path);
// True when the path names an existing entry that is not a directory.
bool FileExists(const std::string& path);
// Deletes the directory with everything below it, read-only files included; true when the directory
// itself was removed.
bool DeleteDirectoryTree(const std::string& path);
