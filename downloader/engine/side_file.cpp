#include "engine/side_file.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "blocks/mapped_file.h"
#include "core_commands.h"
#include "engine/part_files.h"

namespace {

constexpr UINT kGbk = 936;
constexpr size_t kPathLimit = MAX_PATH - 1;  // characters of a path, without its terminator
constexpr size_t kNameLimit = 255;           // characters of one name in a path
constexpr int kSideNames = 10;

// Where each character of a GBK text starts: a double-byte character is one, and its trail byte may
// look like a backslash.
std::vector<size_t> CharacterStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    starts.push_back(i);
    if (IsDBCSLeadByteEx(kGbk, static_cast<BYTE>(text[i])) && i + 1 < text.size()) ++i;
  }
  return starts;
}

// A plain file at the name is a side file that an earlier merge left, and goes.
bool FreeForUse(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
  return program_host::DeleteNamedFile(name);
}

// Side name `i`; empty when the file's name is too short to make way for the tail.
std::string SideFileName(const std::string& savePath, int i) {
  const std::string tail = i == 0 ? ".temp" : "." + program_host::NumberText(i) + ".temp";
  const std::vector<size_t> starts = CharacterStarts(savePath);
  size_t nameStart = 0;  // in characters
  for (size_t c = 0; c < starts.size(); ++c) {
    const char ch = savePath[starts[c]];
    if (ch == '\\' || ch == '/') nameStart = c + 1;
  }
  const size_t chars = starts.size();
  const size_t nameChars = chars - nameStart;
  size_t cut = 0;  // characters at the end of the name that make way for the tail
  if (chars + tail.size() > kPathLimit) cut = chars + tail.size() - kPathLimit;
  if (nameChars + tail.size() > kNameLimit) cut = std::max(cut, nameChars + tail.size() - kNameLimit);
  if (cut >= nameChars) return "";
  return savePath.substr(0, cut == 0 ? savePath.size() : starts[chars - cut]) + tail;
}

}  // namespace

uint32_t CreateSideFile(const std::string& savePath, std::string& path, bool& noRoom) {
  noRoom = false;
  for (int i = 0; i < kSideNames; ++i) {
    const std::string name = SideFileName(savePath, i);
    // A cut name can come out as the save path itself.
    if (name.empty() || lstrcmpiA(name.c_str(), savePath.c_str()) == 0 || !FreeForUse(name)) continue;
    const uint32_t handle = MappedFileOpen(name, MappedFileModule::kCreateAlways);
    if (handle) {
      path = name;
      return handle;
    }
    if (IsNoRoom(GetLastError())) {
      noRoom = true;
      return 0;
    }
  }
  return 0;
}
