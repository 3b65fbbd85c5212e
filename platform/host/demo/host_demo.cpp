// Loads velmora.dll into the host stand-in and prints what its library
// description says.
#include <cstdio>
#include <string>

#include "host_runtime.h"

namespace {
// Five CR-separated parts in the order ParseLibraryListEntry expects. The title is compared byte
// for byte with the library's GBK name, so this literal must be compiled to GBK bytes too.
const char kVelmoraEntry[] = "velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1\r2\rvelmora浏览框支持库";

// The library's texts are GBK; the terminal that runs the demo reads UTF-8.
std::string Utf8(const char* gbk) {
  // A length of -1 makes both conversions count the terminating NUL, so each buffer is sized to
  // include it and the resize below drops it from the result.
  std::wstring wide(MultiByteToWideChar(936, 0, gbk, -1, nullptr, 0), L'\0');
  MultiByteToWideChar(936, 0, gbk, -1, &wide[0], static_cast<int>(wide.size()));
  std::string utf8(WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(utf8.size() - 1);
  return utf8;
}
}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "velmora.dll";
  std::string error;
  host_runtime::SupportLibrary library = host_runtime::LoadSupportLibrary(path, kVelmoraEntry, &error);
  if (!library.info) {
    std::printf("cannot load %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  // The record belongs to the loaded module, so everything must be printed before
  // UnloadSupportLibrary frees it.
  const LibraryInfo& info = *library.info;
  std::printf("library     %s\n", Utf8(info.name).c_str());
  std::printf("identity    %s\n", info.guid);
  std::printf("version     %d.%d build %d\n", info.majorVersion, info.minorVersion, info.buildNumber);
  std::printf("data types  %d\n", info.dataTypeCount);
  std::printf("categories  %d\n", info.categoryCount);
  std::printf("commands    %d\n", info.commandCount);
  std::printf("constants   %d\n", info.constantCount);
  host_runtime::UnloadSupportLibrary(library);
  return 0;
}
