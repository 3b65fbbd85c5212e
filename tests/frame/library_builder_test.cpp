/*
 * Registers commands, types, constants, categories and add-ins with a LibraryBuilder and reads
 * back the tables meant for the host. Order matters: arguments, properties, events and elements
 * are added first and wait in the builder until the next command, event or type takes them. Finish
 * then supplies an identity and finalizes, after which the tests read through the LibraryInfo that
 * the builder holds. The tests use local builders, except for the add-in entry, which works on the
 * shared one.
 */
#include "frame/library_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Only lends its address to the entry table; no test here calls it.
void __cdecl NoCommand(ArgumentValue*, int32_t, ArgumentValue*) {}

// Takes the size explicitly because the compared blocks contain NULs, at which a C string
// comparison would stop.
std::string Block(const char* data, size_t size) { return std::string(data, size); }

// A builder finished with whatever the test registered.
const LibraryInfo& Finish(LibraryBuilder& builder) {
  // Gone when Finish returns, which is fine because SetLibraryInfo copies it. The returned record
  // belongs to the builder, so the builder has to outlive its use.
  const LibraryInfoRecord identity{20000101};
  builder.SetLibraryInfo(&identity);
  builder.FinalizeLibraryInfo();
  return *builder.GetLibraryInfo();
}

TEST(LibraryBuilder, PendingArgumentsGoToTheNextCommandOnly) {
  LibraryBuilder builder;
  // An array and not a literal, so that the text can be overwritten once AddArgument has seen it.
  char name[] = "first";
  builder.AddArgument({name, "explained", 1, 2, host_value::kText, 7, 2});
  builder.AddArgument({"second", nullptr, 0, 0, host_value::kInt});
  std::strcpy(name, "xxxxx");  // the builder holds its own copies
  // Takes both waiting arguments. The returned number counts from 1, so command 1 is found at
  // commands[0].
  EXPECT_EQ(builder.AddCommand({"载入URL", "LoadUrl", "help", 1, 0, host_value::kBool}, &NoCommand), 1);
  EXPECT_EQ(builder.AddCommand({"plain"}, &NoCommand), 2);

  const LibraryInfo& info = Finish(builder);
  ASSERT_EQ(info.commandCount, 2);
  const CommandInfo& loaded = info.commands[0];
  EXPECT_STREQ(loaded.name, "载入URL");
  EXPECT_STREQ(loaded.englishName, "LoadUrl");
  EXPECT_EQ(loaded.category, 1);
  EXPECT_EQ(loaded.returnType, static_cast<int32_t>(host_value::kBool));
  ASSERT_EQ(loaded.argumentCount, 2);
  ASSERT_NE(loaded.arguments, nullptr);
  EXPECT_STREQ(loaded.arguments[0].name, "first");
  EXPECT_STREQ(loaded.arguments[0].explanation, "explained");
  EXPECT_EQ(loaded.arguments[0].bitmapIndex, 1);
  EXPECT_EQ(loaded.arguments[0].bitmapCount, 2);
  EXPECT_EQ(loaded.arguments[0].type, static_cast<int32_t>(host_value::kText));
  EXPECT_EQ(loaded.arguments[0].defaultValue, 7);
  EXPECT_EQ(loaded.arguments[0].state, 2u);
  // The second lies 24 bytes after the first.
  EXPECT_STREQ(reinterpret_cast<const ArgumentInfo*>(reinterpret_cast<const uint8_t*>(loaded.arguments) + 24)->name,
               "second");
  EXPECT_EQ(loaded.arguments[1].explanation, nullptr);

  EXPECT_EQ(info.commands[1].argumentCount, 0);
  // A command without arguments gets a null pointer, not one into another command's arguments.
  EXPECT_EQ(info.commands[1].arguments, nullptr);
  // The entry table runs parallel to the commands, so index 1 is the second command in both.
  EXPECT_EQ(info.commandEntries[1], reinterpret_cast<const void*>(&NoCommand));
}

// Wider values are cut, not refused or limited: 0x12345 becomes 0x2345 and 0x10007 becomes 7,
// while -1 keeps its sign.
TEST(LibraryBuilder, Int16FieldsTakeTheLow16Bits) {
  LibraryBuilder builder;
  builder.AddCommand({"unit method", nullptr, nullptr, -1, 0x12345, 0, 0, 3, 0x10007, 9}, &NoCommand);
  const CommandInfo& command = Finish(builder).commands[0];
  EXPECT_EQ(command.category, -1);
  EXPECT_EQ(command.state, 0x2345);
  EXPECT_EQ(command.userLevel, 3);
  EXPECT_EQ(command.bitmapIndex, 7);
  EXPECT_EQ(command.bitmapCount, 9);
}

struct LinkNameCase {
  int32_t mode;
  const char* given;
  std::vector<std::string> removals;  // empty: none given
  const char* stored;
};

// Removal texts are cut out wherever they occur: "x_ab_abab" without "ab" is "x__", and without
// "_" is "x". The suffix is added in mode 2 even when no name was given, which leaves "@12" alone.
TEST(LibraryBuilder, LinkNamesLoseRemovalTextsAndGetTheModeSuffix) {
  const LinkNameCase cases[] = {
      {1, "&velmora_刷新", {}, "velmora_刷新"},
      {2, "&velmora_刷新", {}, "velmora_刷新@12"},
      {1, "a&b&&c&", {}, "abc"},
      {1, nullptr, {}, ""},
      {2, nullptr, {}, "@12"},
      {1, "x_ab_abab", {"ab", "_"}, "x"},
      {1, "Aa&", {"a"}, "A&"},  // case-sensitive, and "&" is removed only when no texts are given
  };
  for (const LinkNameCase& c : cases) {
    LibraryBuilder builder;
    builder.NamingMode(c.mode);
    // A null list, not an empty one, is passed to select the default removal of "&".
    builder.AddCommand({"command"}, &NoCommand, c.given, 0, c.removals.empty() ? nullptr : &c.removals);
    const char* const* names = builder.GetLinkNameTable();
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], c.stored) << "given " << (c.given ? c.given : "none") << " in mode " << c.mode;
  }
}

TEST(LibraryBuilder, LinkNameTableIsNullBeforeAnyCommandAndFixedAfterwards) {
  LibraryBuilder builder;
  EXPECT_EQ(builder.GetLinkNameTable(), nullptr);
  EXPECT_EQ(builder.GetCommandEntryTable(), nullptr);
  builder.AddCommand({"a"}, &NoCommand, "&velmora_a");
  builder.AddCommand({"b"}, &NoCommand, "&velmora_b");
  const char* const* names = builder.GetLinkNameTable();
  // No naming mode was set, and the name has lost its "&" without gaining a suffix, as in mode 1.
  EXPECT_STREQ(names[1], "velmora_b");
  // A second request returns the same table, so a pointer obtained earlier still holds.
  EXPECT_EQ(builder.GetLinkNameTable(), names);
}

// Each category is a number of at least four digits, its name and a NUL, and one more NUL ends the
// block.
TEST(LibraryBuilder, CategoryBlockHoldsPaddedNumbersAndNames) {
  LibraryBuilder builder;
  EXPECT_EQ(builder.AddCategory("JavaScript"), 1);
  EXPECT_EQ(builder.AddCategory("website"), 2);
  const LibraryInfo& info = Finish(builder);
  EXPECT_EQ(info.categoryCount, 2);
  // The literal is split after the first \0 because digits directly behind it would be read as
  // part of the same octal escape.
  const char expected[] = "0000JavaScript\0" "0000website\0\0";  // and the literal's own NUL
  EXPECT_EQ(Block(info.categories, sizeof expected), Block(expected, sizeof expected));

  LibraryBuilder numbered;
  numbered.AddCategory("a", 7);
  // Four digits are a minimum, not a limit: 7 is padded to 0007, but 12345 keeps all five.
  numbered.AddCategory("b", 12345);
  const char expectedNumbered[] = "0007a\0" "12345b\0";
  EXPECT_EQ(Block(Finish(numbered).categories, sizeof expectedNumbered), Block(expectedNumbered, sizeof expectedNumbered));
}

TEST(LibraryBuilder, WindowUnitTakesStandardPropertiesPendingPropertiesAndEvents) {
  LibraryBuilder builder;
  builder.AddUnitProperty({"UserAgent", "UserAgent", "the agent", 1005, 0});
  // Both arguments wait for the next AddEvent, so the first event gets the two and the second gets
  // none.
  builder.AddEventArgument({"view", nullptr, 0, host_value::kInt});
  builder.AddEventArgument({"title", nullptr, 0, host_value::kInt});
  builder.AddEvent(MakeEventRecord({"标题被改变", "changed"}));
  builder.AddEvent(MakeEventRecord({"即将导航", nullptr, 0, 0, {}, host_value::kBool}));
  std::vector<int32_t> methods = {1};
  // Together with the 1 above this makes 125 method numbers. They count from 1 but are stored from
  // 0, so 1 becomes 0, 107 becomes 106 and 230 becomes 229.
  for (int32_t command = 107; command <= 230; ++command) methods.push_back(command);
  EXPECT_EQ(builder.AddWindowUnit(MakeUnitTypeRecord("浏览框", "Browser", nullptr, methods, false, 0, 2901, nullptr)), 1);
  EXPECT_EQ(builder.AddDataType({"plain"}), 2);

  const LibraryInfo& info = Finish(builder);
  ASSERT_EQ(info.dataTypeCount, 2);
  const DataTypeInfo& unit = info.dataTypes[0];
  // AddWindowUnit sets 0x40 itself; the record above was made with 0.
  EXPECT_EQ(unit.state, 0x40u);
  EXPECT_EQ(unit.bitmapId, 2901u);
  ASSERT_EQ(unit.methodCount, 125);
  EXPECT_EQ(unit.methods[0], 0);
  EXPECT_EQ(unit.methods[1], 106);
  EXPECT_EQ(unit.methods[124], 229);

  // Eight standard properties come first, then the unit's own, which is why UserAgent is found at
  // index 8.
  ASSERT_EQ(unit.propertyCount, 9);
  const char* standard[] = {"左边", "顶边", "宽度", "高度", "标记", "可视", "禁止", "鼠标指针"};
  const int16_t types[] = {1001, 1001, 1001, 1001, 1005, 1003, 1003, 1011};
  for (int i = 0; i < 8; ++i) {
    EXPECT_STREQ(unit.properties[i].name, standard[i]);
    EXPECT_EQ(unit.properties[i].type, types[i]);
    // Compared as an unsigned 16-bit value, since 0xE000 has the top bit set and would be -8192 as
    // an int16_t.
    EXPECT_EQ(static_cast<uint16_t>(unit.properties[i].state), 0xE000);
    EXPECT_EQ(unit.properties[i].pickList, nullptr);
  }
  EXPECT_STREQ(unit.properties[0].englishName, "left");
  EXPECT_STREQ(unit.properties[8].name, "UserAgent");

  ASSERT_EQ(unit.eventCount, 2);
  EXPECT_STREQ(unit.events[0].name, "标题被改变");
  // The event was registered without a state, so this bit was added by the builder.
  EXPECT_EQ(unit.events[0].state, 0x80000000u);
  ASSERT_EQ(unit.events[0].argumentCount, 2);
  EXPECT_STREQ(unit.events[0].arguments[1].name, "title");
  EXPECT_EQ(unit.events[1].argumentCount, 0);
  EXPECT_EQ(unit.events[1].arguments, nullptr);
  EXPECT_EQ(unit.events[1].returnType, static_cast<int32_t>(host_value::kBool));

  // The pending lists were emptied: the next type gets nothing.
  EXPECT_EQ(info.dataTypes[1].propertyCount, 0);
  EXPECT_EQ(info.dataTypes[1].eventCount, 0);
  EXPECT_EQ(info.dataTypes[1].elementCount, 0);
}

// The eight standard properties are put in only when the unit brings at least one of its own, so
// this unit ends up with none at all.
TEST(LibraryBuilder, WindowUnitWithoutOwnPropertiesGetsNoStandardOnes) {
  LibraryBuilder builder;
  builder.AddWindowUnit(MakeUnitTypeRecord("unit", nullptr, nullptr, {}, false, 0x40, 0, nullptr));
  const DataTypeInfo& unit = Finish(builder).dataTypes[0];
  EXPECT_EQ(unit.propertyCount, 0);
  EXPECT_EQ(unit.methodCount, 0);
  EXPECT_EQ(unit.methods, nullptr);
}

TEST(LibraryBuilder, DataTypeTakesPendingElementsWithArraySpecs) {
  LibraryBuilder builder;
  builder.AddElement(MakeElementRecord(host_value::kInt, {}, "结构大小", "size"));
  builder.AddElement(MakeElementRecord(3, {10}, "元素组"));
  // An element with several dimensions also carries a state and a default value, here 5 and -1,
  // which must not disturb the array specification.
  builder.AddElement(MakeElementRecord(host_value::kInt, {2, 300}, "grid", nullptr, nullptr, 5, -1));
  EXPECT_EQ(builder.AddDataType({"WKEPOST元素集"}), 1);

  const DataTypeInfo& type = Finish(builder).dataTypes[0];
  ASSERT_EQ(type.elementCount, 3);
  // No dimensions means a null pointer, not a specification that counts zero of them.
  EXPECT_EQ(type.elements[0].arraySpec, nullptr);
  EXPECT_STREQ(type.elements[0].englishName, "size");
  // One byte for the number of dimensions, then each size as four little-endian bytes: one
  // dimension of 10.
  const uint8_t tenElements[] = {0x01, 0x0A, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(type.elements[1].arraySpec, tenElements, sizeof tenElements), 0);
  EXPECT_EQ(type.elements[1].type, 3);
  // Two dimensions, 2 and 300. 300 is 0x012C, so its low byte 2C comes first.
  const uint8_t grid[] = {0x02, 0x02, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(type.elements[2].arraySpec, grid, sizeof grid), 0);
  EXPECT_EQ(type.elements[2].state, 5u);
  EXPECT_EQ(type.elements[2].defaultValue, -1);
}

TEST(LibraryBuilder, ConstantsReachTheHostAsNumbers) {
  LibraryBuilder builder;
  EXPECT_EQ(builder.AddConstant({"JS类型_对象", "JSTYPE_OBJECT", nullptr, 1, 1, nullptr, 0, 3}), 1);
  const LibraryInfo& info = Finish(builder);
  ASSERT_EQ(info.constantCount, 1);
  const ConstantInfo& constant = info.constants[0];
  EXPECT_STREQ(constant.name, "JS类型_对象");
  EXPECT_EQ(constant.reserved, 1);
  EXPECT_EQ(constant.kind, 1);
  EXPECT_EQ(constant.textValue, nullptr);
  EXPECT_EQ(constant.zero, 0);
  // Registered as the integer 3 and stored as a floating-point number, which holds so small an
  // integer exactly, so an exact comparison is right.
  EXPECT_EQ(constant.value, 3.0);
}

TEST(LibraryBuilder, NotifyFunctionNameDefaultsToShortNamePlusSuffix) {
  LibraryBuilder builder;
  builder.ShortName("velmora");
  const char* name = builder.GetNotifyFunctionName();
  EXPECT_STREQ(name, "velmora_ProcessNotifyLib");
  // The default name is put together once and kept; asking again gives the same address, so a
  // caller may hold on to it.
  EXPECT_EQ(builder.GetNotifyFunctionName(), name);

  LibraryBuilder named;
  named.ShortName("velmora");
  named.NotifyFunctionName("own_name");
  EXPECT_STREQ(named.GetNotifyFunctionName(), "own_name");
}

int g_addInCalls = 0;
// Starts at -1, which is no position, so a call that passed 0 could be told from no call.
int32_t g_addInPosition = -1;
void __stdcall RecordAddIn(int32_t position) {
  ++g_addInCalls;
  g_addInPosition = position;
}

TEST(LibraryBuilder, AddInEntryExistsWithoutAddInsAndRunsTheOneAsked) {
  LibraryBuilder empty;
  const LibraryInfo& info = Finish(empty);
  // Without add-ins the text block is still there and consists of two NULs, so a reader finds its
  // end at once.
  EXPECT_EQ(Block(info.addInTexts, 2), Block("\0\0", 2));
  EXPECT_NE(info.addInEntry, nullptr);

  // The entry is bound to the library's own builder.
  DestroyLibraryBuilder();
  // The shared builder was destroyed just before, so this one starts without add-ins and the first
  // gets number 1.
  LibraryBuilder& builder = TheLibraryBuilder();
  EXPECT_EQ(builder.AddAddIn({"first", "does nothing", nullptr}), 1);
  EXPECT_EQ(builder.AddAddIn({"second", "records", &RecordAddIn}), 2);
  const LibraryInfo& withAddIns = Finish(builder);
  const char expected[] = "first\0does nothing\0second\0records\0";  // and the literal's own NUL
  EXPECT_EQ(Block(withAddIns.addInTexts, sizeof expected), Block(expected, sizeof expected));
  // Positions count from 0, unlike the numbers AddAddIn returned: 1 runs the add-in registered as
  // 2, and that function is passed the 1.
  withAddIns.addInEntry(1);
  // This add-in has no function, so nothing runs. Together with the two positions past the table
  // it leaves the call count at 1.
  withAddIns.addInEntry(0);
  withAddIns.addInEntry(2);  // the count: just past the table
  withAddIns.addInEntry(5);
  EXPECT_EQ(g_addInCalls, 1);
  EXPECT_EQ(g_addInPosition, 1);
  DestroyLibraryBuilder();
}

TEST(LibraryBuilder, SetLibraryInfoKeepsACopyAndFinishedRecordPointsIntoIt) {
  LibraryBuilder builder;
  char name[] = "name";
  LibraryInfoRecord identity{20000101, "{guid}"};
  identity.name = name;
  // A single blank is a value of its own and must come through untrimmed.
  identity.postalCode = " ";
  const LibraryInfoRecord copy = builder.SetLibraryInfo(&identity);
  EXPECT_STREQ(copy.guid.get(), "{guid}");
  // Different addresses show that the text itself was copied, not just the pointer to it.
  EXPECT_NE(copy.guid.get(), identity.guid.get());
  // Drops the original's texts before finalizing, so the finished record can only be right if it
  // reads the builder's copy.
  identity = LibraryInfoRecord{};
  builder.FinalizeLibraryInfo();
  const LibraryInfo* info = builder.GetLibraryInfo();
  EXPECT_EQ(info->formatVersion, 20000101u);
  EXPECT_STREQ(info->guid, "{guid}");
  EXPECT_STREQ(info->postalCode, " ");
  EXPECT_EQ(info->commandCount, 0);
  // With no commands the entry table is null, so the count has to be looked at before the table is
  // used.
  EXPECT_EQ(info->commandEntries, nullptr);
}

}  // namespace
