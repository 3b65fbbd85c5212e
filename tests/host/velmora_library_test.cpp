// velmora as the host sees it: its record, its export, its answers and its greeting.
#include <cstring>

#include "velmora_fixture.h"

namespace {

// Tests compare the whole pane with this text, so the leading line break counts and a second
// greeting would fail them.
const char kGreeting[] = "\r\n欢迎使用Velmora支持库！";

using GetNewInfFunction = const LibraryInfo* (*)();
// The result is null when the module has no export of that name.
GetNewInfFunction GetNewInfOf(HMODULE module) {
  return reinterpret_cast<GetNewInfFunction>(reinterpret_cast<void*>(GetProcAddress(module, "GetNewInf")));
}

using VelmoraLibrary = VelmoraInWorkingDirectory;

TEST_F(VelmoraLibrary, DescribesItselfWithItsFixedFields) {
  Load();
  const LibraryInfo& info = *library_.info;
  EXPECT_EQ(info.formatVersion, 20000101u);
  EXPECT_STREQ(info.guid, "{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}");
  EXPECT_EQ(info.majorVersion, 1);
  EXPECT_EQ(info.minorVersion, 2);
  EXPECT_EQ(info.buildNumber, 3);
  EXPECT_EQ(info.hostMajorVersion, 3);
  EXPECT_EQ(info.hostMinorVersion, 0);
  EXPECT_EQ(info.coreLibraryMajorVersion, 3);
  EXPECT_EQ(info.coreLibraryMinorVersion, 0);
  EXPECT_STREQ(info.name, "velmora浏览框支持库");
  EXPECT_EQ(info.language, 1);
  ASSERT_NE(info.explanation, nullptr);
  EXPECT_GT(std::strlen(info.explanation), 0u);
  // Compared as text, so the two fields may or may not share one pointer.
  EXPECT_STREQ(info.otherInformation, info.explanation);
  EXPECT_EQ(info.state, 0u);
  ASSERT_NE(info.author, nullptr);
  for (const char* contact : {info.postalCode, info.postalAddress, info.telephone, info.fax, info.email, info.homePage})
    EXPECT_STREQ(contact, " ");
  EXPECT_NE(info.notifyFunction, nullptr);
  EXPECT_NE(info.addInEntry, nullptr);
  // Both bytes are compared because a string comparison would stop at the first zero and accept
  // whatever follows it.
  EXPECT_EQ(std::memcmp(info.addInTexts, "\0\0", 2), 0);
  EXPECT_EQ(info.reserved1, 0u);
  EXPECT_EQ(info.reserved2, 0u);
  EXPECT_EQ(info.dependentFiles, 0u);
  EXPECT_EQ(info.commandCount, 230);
  EXPECT_NE(info.commandEntries, nullptr);

  // The same record, unchanged, on every call.
  LibraryInfo first;
  // The copy is taken before the second call: an equal pointer alone would not show that the call
  // had rewritten the record in place.
  std::memcpy(&first, &info, sizeof first);
  const LibraryInfo* again = GetNewInfOf(library_.module)();
  EXPECT_EQ(again, library_.info);
  EXPECT_EQ(std::memcmp(again, &first, sizeof first), 0);
}

TEST_F(VelmoraLibrary, ExportsGetNewInfOnly) {
  Load();
  // A module handle is the address the image is mapped at, so the relative addresses in its
  // headers become pointers by adding them to this base.
  const auto* base = reinterpret_cast<const uint8_t*>(library_.module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // The 32-bit header layout fits a 32-bit process, which the tests also rely on when they pass
  // function addresses as int32_t.
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  ASSERT_NE(directory.VirtualAddress, 0u);
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  EXPECT_EQ(exports->Base, 1u);
  // Functions and names are counted separately because an export by ordinal alone adds to the
  // first count and not to the second.
  ASSERT_EQ(exports->NumberOfFunctions, 1u);
  ASSERT_EQ(exports->NumberOfNames, 1u);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  EXPECT_STREQ(reinterpret_cast<const char*>(base + names[0]), "GetNewInf");
  const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
  // With a single function and a single name, index 0 serves both tables and the ordinal table
  // need not be read.
  EXPECT_EQ(reinterpret_cast<const void*>(base + functions[0]), reinterpret_cast<const void*>(GetNewInfOf(library_.module)));
}

TEST_F(VelmoraLibrary, AnswersTheHostsCodes) {
  Load();
  // The integer answer to code 15 is the address of a string, so it is cast back before the text
  // is compared.
  EXPECT_STREQ(reinterpret_cast<const char*>(host_runtime::NotifyLibrary(library_, 15)), "velmora_ProcessNotifyLib");
  EXPECT_EQ(host_runtime::NotifyLibrary(library_, 16), 0);
  for (int32_t code : {0, 2, 7, 13, 17}) EXPECT_EQ(host_runtime::NotifyLibrary(library_, code, 1, 2), -1) << code;

  // Code 14 answers with the address of an array of names that has no end mark tested here;
  // commandCount bounds the loop below, hence the check that it is 230 first.
  const auto* links = reinterpret_cast<const char* const*>(host_runtime::NotifyLibrary(library_, 14));
  ASSERT_EQ(library_.info->commandCount, 230);
  ASSERT_NE(links, nullptr);
  for (int i = 0; i < library_.info->commandCount; ++i) {
    ASSERT_NE(links[i], nullptr) << i;
    EXPECT_EQ(std::strncmp(links[i], "velmora_", 8), 0) << i;
    EXPECT_EQ(std::strchr(links[i], '&'), nullptr) << i;
  }
  // A second request must give the same array, not a new one with equal contents.
  EXPECT_EQ(reinterpret_cast<const char* const*>(host_runtime::NotifyLibrary(library_, 14)), links);
}

TEST_F(VelmoraLibrary, CommandEntriesLeaveTheirArgumentsToTheCaller) {
  Load();
  ASSERT_EQ(library_.info->commandCount, 230);
  // The unit method for a unit the host does not know finds no view and does nothing.
  std::vector<ArgumentValue> args = {host_runtime::UnitValue(1, 2)};
  // Starts zeroed, so a type of 0 after the call means the command set no result type.
  ArgumentValue result = {};
  EXPECT_TRUE(host_runtime::CallCommand(library_, 0, args, result));
  EXPECT_EQ(result.type, 0u);
}

TEST_F(VelmoraLibrary, GreetsOnceInTheIdeOutputPane) {
  // The window has to exist before Load, because the greeting is expected in its pane as soon as
  // Load returns.
  host_runtime::CreateIdeMainWindow();
  Load();
  EXPECT_EQ(host_runtime::IdeOutputText(), kGreeting);
  host_runtime::NotifyLibrary(library_, 15);
  // Code 1 carries the address of the host's callback. Sending it again, after another code 15,
  // must leave the pane with one greeting.
  host_runtime::NotifyLibrary(library_, 1, reinterpret_cast<int32_t>(&host_runtime::HostNotify));
  EXPECT_EQ(host_runtime::IdeOutputText(), kGreeting);
}

TEST_F(VelmoraLibrary, GreetingAsksToCheckTheEngineFileWhenItIsGone) {
  host_runtime::CreateIdeMainWindow();
  // Load is bypassed because the library would have greeted by the time it returned. Here the
  // engine file is still present at attach and is deleted before the first notification, so the
  // greeting is what notices the loss.
  HMODULE module = LoadLibraryA(VelmoraPath().c_str());
  ASSERT_NE(module, nullptr);
  const LibraryInfo* info = GetNewInfOf(module)();
  ASSERT_TRUE(DeleteFileA(EngineFile().c_str()));
  info->notifyFunction(1, reinterpret_cast<int32_t>(&host_runtime::HostNotify), 0);
  // The request is appended to the normal greeting. Its path is built from the test executable's
  // directory, not from the working directory that held the deleted file.
  EXPECT_EQ(host_runtime::IdeOutputText(), std::string(kGreeting) + "请检查：" + test_support::ThisExecutableDirectory() +
                                               "\\node.dll 是否存在，不然可能会干扰正常使用哦！");
  // library_ was not filled in by this test, so TearDown has no record of this module and the test
  // releases it itself.
  FreeLibrary(module);
}

struct SilentCase {
  const char* why;
  int32_t programType;
  bool ideWindow;
};

TEST_F(VelmoraLibrary, NoGreetingInProgramType2OrWithoutIde) {
  // The first case has an IDE window and is silent for its program type alone; the other two have
  // no window, under types 0 and 3.
  const SilentCase cases[] = {{"program type 2", 2, true}, {"no IDE window", 0, false}, {"type 3, no IDE", 3, false}};
  for (const SilentCase& c : cases) {
    host_runtime::ResetHost();
    host_runtime::SetProgramType(c.programType);
    if (c.ideWindow) host_runtime::CreateIdeMainWindow();
    Load();
    EXPECT_EQ(host_runtime::IdeOutputText(), "") << c.why;
    const std::vector<int32_t> codes = host_runtime::ReceivedCodes();
    // Guards the index below, and shows that the library did call the host even though it printed
    // nothing.
    ASSERT_FALSE(codes.empty()) << c.why;
    EXPECT_EQ(codes[0], 2030) << c.why;
    // Each round needs a library that has not yet been notified. If it stayed loaded, a greeting
    // used up in one round could keep the next one silent for the wrong reason.
    host_runtime::UnloadSupportLibrary(library_);
    host_runtime::DestroyIdeMainWindow();
  }
}

TEST_F(VelmoraLibrary, FirstNotificationWithoutHostUsesUpTheGreeting) {
  host_runtime::CreateIdeMainWindow();
  HMODULE module = LoadLibraryA(VelmoraPath().c_str());
  ASSERT_NE(module, nullptr);
  const LibraryInfo* info = GetNewInfOf(module)();
  // This first notification arrives before the library has been given a host callback. It is
  // answered as usual, yet the code 1 that follows brings neither a greeting nor a call to the
  // host.
  EXPECT_STREQ(reinterpret_cast<const char*>(info->notifyFunction(15, 0, 0)), "velmora_ProcessNotifyLib");
  info->notifyFunction(1, reinterpret_cast<int32_t>(&host_runtime::HostNotify), 0);
  EXPECT_EQ(host_runtime::IdeOutputText(), "");
  EXPECT_TRUE(host_runtime::ReceivedCalls().empty());
  FreeLibrary(module);
}

TEST_F(VelmoraLibrary, DetachReleasesTheEngineFileTheLibraryLoaded) {
  // A real engine file this time, which the library loads when a command first
  // needs the engine; releasing the host's data before that loads nothing.
  const std::string engine = test_support::ThisExecutableDirectory() + "\\frame_fakes\\engine\\node.dll";
  // FALSE lets the copy replace the empty engine file that SetUp wrote.
  ASSERT_TRUE(CopyFileA(engine.c_str(), EngineFile().c_str(), FALSE));
  // A node.dll already in the process would make the later module checks meaningless, so its
  // absence is asserted first.
  ASSERT_EQ(GetModuleHandleA("node.dll"), nullptr);
  Load();
  EXPECT_EQ(host_runtime::NotifyLibrary(library_, 6), 0);
  EXPECT_EQ(GetModuleHandleA("node.dll"), nullptr);
  std::vector<ArgumentValue> none;
  ArgumentValue version = {};
  ASSERT_TRUE(host_runtime::CallCommand(library_, 80, none, version));  // the engine's version
  EXPECT_NE(GetModuleHandleA("node.dll"), nullptr);
  // Code 6 gives the same answer once the engine is loaded as it did before.
  EXPECT_EQ(host_runtime::NotifyLibrary(library_, 6), 0);
  host_runtime::UnloadSupportLibrary(library_);
  // A null handle shows that the unload dropped the last reference to the engine; a reference left
  // over would also keep TearDown from deleting the file.
  EXPECT_EQ(GetModuleHandleA("node.dll"), nullptr);
}

}  // namespace
