// The host stand-in's own checks: the library-list entry and the command convention.
#include <cstring>

#include "velmora_fixture.h"

namespace {

// Holds the values that the matching list entries below name. It has no file name, so a comparison
// with this record cannot notice a wrong one.
LibraryInfo VelmoraLikeRecord() {
  LibraryInfo info = {};
  info.guid = "{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}";
  info.majorVersion = 1;
  info.minorVersion = 2;
  info.name = "velmora浏览框支持库";
  return info;
}

struct EntryCase {
  const char* entry;
  bool parses;
  // Looked at only when parses is true.
  bool matches;
};

TEST(LibraryListEntry, MatchesTheRecordOnGuidVersionAndTitle) {
  // An entry has five fields divided by \r: file name, GUID, major version, minor version and
  // title. The GUID matches in either letter case, and the next four rows each change one field.
  // The last four do not parse: a title is missing, an empty field makes six, "1.0" is no whole
  // number, and \n does not divide fields.
  const EntryCase cases[] = {
      {kVelmoraListEntry, true, true},
      {"velmora\r{3C5A9E21-8B47-4F0D-B2E6-91D4A7C0F358}\r1\r2\rvelmora浏览框支持库", true, true},
      {"velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f359}\r1\r2\rvelmora浏览框支持库", true, false},
      {"velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1\r3\rvelmora浏览框支持库", true, false},
      {"velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r2\r2\rvelmora浏览框支持库", true, false},
      {"velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1\r2\rvelmora", true, false},
      {"velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1\r2", false, false},
      {"velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1\r\r2\rvelmora浏览框支持库", false, false},
      {"velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1.0\r2\rvelmora浏览框支持库", false, false},
      {"velmora\n{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\n1\n2\nvelmora浏览框支持库", false, false},
  };
  const LibraryInfo record = VelmoraLikeRecord();
  for (const EntryCase& c : cases) {
    host_runtime::LibraryListEntry entry;
    ASSERT_EQ(host_runtime::ParseLibraryListEntry(c.entry, entry), c.parses) << c.entry;
    if (c.parses) {
      // CheckLibraryInfo returns a description of the mismatch, so an empty text means that the
      // record fits.
      EXPECT_EQ(host_runtime::CheckLibraryInfo(record, entry).empty(), c.matches) << c.entry;
    }
  }
}

using HostLoading = VelmoraInWorkingDirectory;

// The first entry names another minor version, the second another file name than the one loaded.
// After each refusal the module must be unloaded again.
TEST_F(HostLoading, RefusesALibraryThatDoesNotMatchItsEntry) {
  const char* entries[] = {
      "velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1\r3\rvelmora浏览框支持库",
      "other\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1\r2\rvelmora浏览框支持库",
  };
  for (const char* entry : entries) {
    std::string error;
    host_runtime::SupportLibrary library = host_runtime::LoadSupportLibrary(VelmoraPath(), entry, &error);
    EXPECT_EQ(library.info, nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(GetModuleHandleA("velmora.dll"), nullptr);
  }
  // Both were refused before the library got as far as calling the host.
  EXPECT_TRUE(host_runtime::ReceivedCalls().empty());
}

int32_t g_stored = 0;
void __cdecl CallerCleans(ArgumentValue* result, int32_t count, ArgumentValue* args) {
  g_stored = count;
  // Returns the second argument, which shows that the values arrive as one array in the order
  // given. It needs at least two arguments.
  std::memcpy(result->value, args[1].value, 4);
}
// Removes its 12 bytes of arguments itself, although a command's caller does that, so the stack is
// off by 12 after the call.
void __stdcall CalleeCleans(ArgumentValue*, int32_t, ArgumentValue*) {}

TEST(HostCommands, CallThroughTheEntryTableAndCheckTheStack) {
  const void* entries[] = {reinterpret_cast<const void*>(&CallerCleans), reinterpret_cast<const void*>(&CalleeCleans)};
  LibraryInfo info = {};
  info.commandCount = 2;
  info.commandEntries = entries;
  host_runtime::SupportLibrary library;
  library.info = &info;

  std::vector<ArgumentValue> args = {host_runtime::TextValue("x"), host_runtime::IntValue(-5),
                                     host_runtime::OmittedValue()};
  ArgumentValue result = {};
  // Commands are chosen by their index from 0 here, so 0 and 1 are valid with a count of 2, and 2
  // is refused.
  EXPECT_TRUE(host_runtime::CallCommand(library, 0, args, result, host_value::kInt));
  EXPECT_EQ(g_stored, 3);
  int32_t value;
  std::memcpy(&value, result.value, 4);
  EXPECT_EQ(value, -5);
  // CallerCleans writes only the value, so the type comes from the last argument of CallCommand.
  EXPECT_EQ(result.type, host_value::kInt);

  EXPECT_FALSE(host_runtime::CallCommand(library, 1, args, result));  // it removed its own arguments
  EXPECT_FALSE(host_runtime::CallCommand(library, 2, args, result));  // no such command
}

TEST(HostCodes, UnknownCodesAnswerZeroAndEveryCodeIsLogged) {
  host_runtime::ResetHost();
  host_runtime::SetProgramType(2);
  // 2030 answers with the program type that was just set.
  EXPECT_EQ(host_runtime::HostNotify(2030, 0, 0), 2);
  EXPECT_EQ(host_runtime::HostNotify(1, 0, 0), 0);  // no IDE window
  EXPECT_EQ(host_runtime::HostNotify(1007, 0x1234, 0), 0);  // not a window
  EXPECT_EQ(host_runtime::HostNotify(2007, 1, 2), 0);  // unknown unit
  for (int32_t code : {2000, 1009, 1008, 1005, 2003, 9999}) EXPECT_EQ(host_runtime::HostNotify(code, 3, 4), 0);
  EXPECT_EQ(host_runtime::ReceivedCodes(), (std::vector<int32_t>{2030, 1, 1007, 2007, 2000, 1009, 1008, 1005, 2003, 9999}));
  // Index 4 is the call with 2000, the first of the loop after four single calls, so its
  // parameters are the 3 and 4 passed there.
  EXPECT_EQ(host_runtime::ReceivedCalls()[4].p1, 3);
  EXPECT_EQ(host_runtime::ReceivedCalls()[4].p2, 4);
  host_runtime::ResetHost();
}

}  // namespace
