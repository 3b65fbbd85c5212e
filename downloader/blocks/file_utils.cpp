/*
 * Runs directory and file operations on GBK paths through the wide Win32 calls. Each path
 * operation converts its text with ToUtf16, and the helpers rebuild a wide string from those bytes
 * with WidePath. A path that cannot be converted ends up empty, which the checks and the tree
 * deletion answer with false.
 */
#include "blocks/file_utils.h"

#include <windows.h>
#include <shlwapi.h>


namespace {

constexpr UINT kGbk = 936;

// UTF-16 characters of a byte set that ToUtf16 or Utf16UpToNul made.
const wchar_t* Chars(const ByteSet& utf16) { return reinterpret_cast<const wchar_t*>(utf16.data()); }

ByteSet MultiByteToUtf16(const std::string& bytes, UINT codePage) {
  std::string terminated = bytes + '\0';
  // The first call only counts, terminator included: "C:\a" gives 5 characters and so a 10-byte
  // buffer. The length of -1 ends the text at its first NUL.
  int count = MultiByteToWideChar(codePage, 0, terminated.c_str(), -1, nullptr, 0);
  if (count <= 0) return ByteSet();
  ByteSet utf16(2 * static_cast<size_t>(count), '\0');
  MultiByteToWideChar(codePage, 0, terminated.c_str(), -1, reinterpret_cast<wchar_t*>(&utf16[0]), count);
  return utf16;
}

// Wide path with its terminator, or an empty one when the path could not be converted.
std::wstring WidePath(const ByteSet& utf16) {
  ByteSet chars = Utf16UpToNul(utf16);
  return std::wstring(Chars(chars), chars.size() / 2);
}

bool IsDirectoryW(const ByteSet& utf16) {
  std::wstring path = WidePath(utf16);
  return !path.empty() && PathIsDirectoryW(path.c_str()) == FILE_ATTRIBUTE_DIRECTORY;
}

void CreateDirectoryChain(const ByteSet& utf16) {
  // Sizes are in bytes and include the terminator: "C:\" is exactly 8 and passes, "C:" is 6 and
  // stops here.
  if (utf16.size() < 8) return;
  std::wstring path = WidePath(utf16);
  bool firstBackslash = true;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != L'\\') continue;
    if (firstBackslash) {  // the one after the drive
      firstBackslash = false;
      continue;
    }
    // For "C:\a\b" the backslash at index 2 is skipped, the one at 4 creates "C:\a", and the call
    // after the loop creates the full path. Results are ignored because a directory that already
    // exists also fails; EnsureDirectoryTree checks the outcome at the end.
    CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
  }
  CreateDirectoryW(path.c_str(), nullptr);
}

bool IsExistingFileW(const ByteSet& utf16) {
  std::wstring path = WidePath(utf16);
  if (path.empty()) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DeleteTreeW(std::wstring dir) {
  // An empty path would become "\\", the root of the current drive.
  if (dir.empty()) return false;
  if (dir.back() != L'\\') dir += L'\\';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((dir + L"*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    std::wstring name = found.cFileName;
    // Following "." or ".." would recurse into the same directory or climb to its parent.
    if (name.empty() || name == L"." || name == L"..") continue;
    std::wstring path = dir + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      DeleteTreeW(path);
    } else {
      // DeleteFileW refuses a read-only file, so that attribute is cleared first.
      if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
      DeleteFileW(path.c_str());
    }
  } while (FindNextFileW(search, &found));
  // The search handle has to be closed before the removal, since an open one keeps the directory
  // in use.
  FindClose(search);
  // Only an empty directory can be removed, so an entry that could not be deleted above shows up
  // as false here.
  return RemoveDirectoryW(dir.c_str()) != FALSE;
}

}  // namespace

ByteSet ToUtf16(const std::string& text, bool strip) {
  if (text.empty()) return ByteSet();
  ByteSet utf16 = MultiByteToUtf16(text, kGbk);
  return strip ? Utf16UpToNul(utf16) : utf16;
}

ByteSet Utf16UpToNul(const ByteSet& utf16, bool addTerminator) {
  // Steps by whole characters: "A" followed by U+4E00 is stored as 41 00 00 4E, whose two middle
  // zeros belong to different characters and are no terminator.
  for (size_t at = 0; at + 1 < utf16.size(); at += 2) {
    if (utf16[at] != '\0' || utf16[at + 1] != '\0') continue;
    if (at == 0) return ByteSet();
    ByteSet chars = utf16.substr(0, at);
    if (addTerminator) chars.append(2, '\0');
    return chars;
  }
  return ByteSet();  // no terminator: the scan ran past the end
}

bool DirectoryExists(const std::string& path) { return IsDirectoryW(ToUtf16(path)); }

bool EnsureDirectoryTree(const std::string& path) {
  ByteSet utf16 = ToUtf16(path);
  CreateDirectoryChain(utf16);
  return IsDirectoryW(utf16);
}

bool FileExists(const std::string& path) { return IsExistingFileW(ToUtf16(path)); }

bool DeleteDirectoryTree(const std::string& path) { return DeleteTreeW(WidePath(ToUtf16(path))); }
