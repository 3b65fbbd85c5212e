/*
 * Fills the library builder at start-up, going from names to registrations to the identity record
 * that finishes the job. LibraryStartup and DllAttachHook share no data of their own: both work on
 * the one builder that TheLibraryBuilder returns. MakeLibraryInfo supplies the fixed identity
 * fields and leaves the rest at their defaults.
 */
#include "frame/library_startup.h"

#include <shlwapi.h>

#include "frame/library_builder.h"
#include "frame/registration.h"

namespace {
const char kExplanation[] = "velmora是一个开源的浏览框支持库，让程序在窗口中显示和操作网页。";
const char kAuthor[] = "velmora开发组";
const char kOneBlank[] = " ";
}  // namespace

LibraryInfoRecord MakeLibraryInfo() {
  LibraryInfoRecord info;
  info.formatVersion = 20000101;
  info.guid = "{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}";
  info.majorVersion = 1;
  info.minorVersion = 2;
  info.buildNumber = 3;
  info.hostMajorVersion = 3;
  info.hostMinorVersion = 0;
  info.coreLibraryMajorVersion = 3;
  info.coreLibraryMinorVersion = 0;
  info.name = "velmora浏览框支持库";
  info.language = 1;
  info.explanation = kExplanation;
  info.author = kAuthor;
  // A single blank is a non-null text, so the host gets an address for these contact fields
  // instead of 0.
  for (RecordText* contact : {&info.postalCode, &info.postalAddress, &info.telephone, &info.fax, &info.email,
                              &info.homePage})
    *contact = kOneBlank;
  info.otherInformation = kExplanation;
  info.notifyFunction = &velmora_ProcessNotifyLib;
  // Counts and tables stay 0: the builder fills them.
  return info;
}

std::string HostProgramDirectory() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string directory = path;
  // "C:\app\host.exe" has its last backslash at index 6, so the first 6 characters, "C:\app", are
  // returned.
  const size_t cut = directory.rfind('\\');
  return cut == std::string::npos ? directory : directory.substr(0, cut);
}

bool EngineFilePresent() { return PathFileExistsA(".\\node.dll") != FALSE; }

int32_t LibraryStartup() {
  // A missing engine file only brings up the message; registration goes on and the result is still
  // 0.
  if (!EngineFilePresent()) {
    const std::string text = "文件：" + HostProgramDirectory() + "\\node.dll不存在！";
    MessageBoxA(nullptr, text.c_str(), "温馨提示", MB_ICONINFORMATION);
  }
  LibraryBuilder& builder = TheLibraryBuilder();
  builder.ShortName("velmora");
  builder.NotifyFunctionName("velmora_ProcessNotifyLib");
  builder.NamingMode(1);

  DeclareBrowserUnit();
  RegisterCommands();
  DeclareConstants();

  // The record is a local passed by address, so it stays alive across both builder calls.
  const LibraryInfoRecord identity = MakeLibraryInfo();
  builder.SetLibraryInfo(&identity);
  builder.FinalizeLibraryInfo();
  return 0;
}

int32_t DllAttachHook(HMODULE module, DWORD, void*) {
  TheLibraryBuilder().ModuleHandle(module ? module : GetModuleHandleA(nullptr));
  return 1;
}
