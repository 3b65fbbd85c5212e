// What a host reads from velmora.dll's library description after start-up:
// the browser box, the data types, the command table and the constants.
// The checks are chosen so that a dropped, moved or mistyped row shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host_runtime.h"

namespace {

// Codes with the top bit set stand for built-in types. A small number in a type field is instead
// the number of one of the library's own data types: the field "wkeMemBuf" of type 4 has type 2,
// and type 2 is wkeMemBuf.
constexpr uint32_t kBool = 0x80000002;
constexpr uint32_t kText = 0x80000004;
constexpr uint32_t kByteSet = 0x80000005;
constexpr uint32_t kSubroutine = 0x80000006;
constexpr uint32_t kShort = 0x80000201;
constexpr uint32_t kInt = 0x80000301;
constexpr uint32_t kInt64 = 0x80000401;
// An array code is the element's code with bit 0x20000000 added: 0x80000004 becomes 0xA0000004.
// The argument test below looks for that bit.
constexpr uint32_t kTextArray = 0xA0000004;
constexpr uint32_t kInt64Array = 0xA0000401;

// Bounds the loops over the command table, so it has to agree with the count the library reports;
// the first test compares the two.
constexpr int kCommandCount = 230;

// The start-up looks for the engine file in the current directory and asks
// the user when it is missing, so the library is loaded from a directory that
// holds a stand-in file (the catalogue never calls the engine).
class LibraryDescription : public ::testing::Test {
 protected:
  // Runs once for the suite, as loading is costly to repeat and the tests only read. The start
  // directory is stored first, because the DLL path and the way back both need it after the
  // current directory has changed.
  static void SetUpTestSuite() {
    char bin[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, bin);
    // The process id keeps two runs started from the same directory out of each other's files.
    workDir_ = std::string(bin) + "\\catalogue_test_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(workDir_.c_str(), nullptr);
    HANDLE engineFile =
        CreateFileA((workDir_ + "\\node.dll").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(engineFile, INVALID_HANDLE_VALUE) << "without the file the library would wait on a message box";
    CloseHandle(engineFile);
    ASSERT_TRUE(SetCurrentDirectoryA(workDir_.c_str()));
    std::string error;
    library_ = host_runtime::LoadSupportLibrary(std::string(bin) + "\\velmora.dll",
                                                "velmora\r{3c5a9e21-8b47-4f0d-b2e6-91d4a7c0f358}\r1\r2\r"
                                                "velmora浏览框支持库",
                                                &error);
    // Goes back before the result is checked, so that a failed load does not leave the program in
    // the work directory. Windows also refuses to remove a directory that is a process's current
    // one, which the teardown relies on.
    SetCurrentDirectoryA(bin);
    ASSERT_NE(library_.info, nullptr) << error;
  }

  static void TearDownTestSuite() {
    host_runtime::UnloadSupportLibrary(library_);
    DeleteFileA((workDir_ + "\\node.dll").c_str());
    RemoveDirectoryA(workDir_.c_str());
  }

  // Without a loaded library each test ends here, before Info() dereferences the null pointer.
  void SetUp() override { ASSERT_NE(library_.info, nullptr); }

  static const LibraryInfo& Info() { return *library_.info; }
  static const CommandInfo& Command(int index) { return Info().commands[index]; }
  // Data types are numbered from 1, as type fields refer to them, so DataType(1) is dataTypes[0].
  // Command indexes, in contrast, start at 0.
  static const DataTypeInfo& DataType(int number) { return Info().dataTypes[number - 1]; }

  static host_runtime::SupportLibrary library_;
  static std::string workDir_;
};

host_runtime::SupportLibrary LibraryDescription::library_;
std::string LibraryDescription::workDir_;

// Compares contents instead of pointers, and turns a null into a visible "<null>" in the failure
// message; building a std::string from null would be undefined.
std::string Text(const char* text) { return text ? text : "<null>"; }

TEST_F(LibraryDescription, CountsAndCategoryBlock) {
  EXPECT_EQ(Info().dataTypeCount, 6);
  EXPECT_EQ(Info().categoryCount, 2);
  EXPECT_EQ(Info().commandCount, kCommandCount);
  EXPECT_EQ(Info().constantCount, 84);
  // The literal is split because "\0" directly followed by "0000" would be read as one octal
  // escape of up to three digits, swallowing two of the zeros. The whole block is 29 bytes: 14 +
  // 1, then 11 + 2, then the implicit NUL.
  const char kBlock[] = "0000JavaScript\0" "0000website\0\0";  // the literal adds the third NUL
  ASSERT_NE(Info().categories, nullptr);
  // A string comparison would stop at the first NUL and miss the second category and the end
  // marks.
  EXPECT_EQ(std::memcmp(Info().categories, kBlock, sizeof kBlock), 0);
  for (int i = 0; i < kCommandCount; ++i) EXPECT_NE(Info().commandEntries[i], nullptr) << i;
}

TEST_F(LibraryDescription, BrowserBoxUnitType) {
  const DataTypeInfo& unit = DataType(1);
  EXPECT_EQ(Text(unit.name), "Velmora浏览框");
  EXPECT_EQ(Text(unit.englishName), "Velmora");
  EXPECT_EQ(unit.state, 0x40u);
  EXPECT_EQ(unit.bitmapId, 2901u);
  EXPECT_NE(unit.interfaceFunction, nullptr);
  EXPECT_EQ(unit.elementCount, 0);

  // The unit's methods are indexes into the command table: command 0, then 106 to 229, which makes
  // 1 + 124 = 125. A new member command has to appear both there and in this list.
  std::vector<int32_t> expectedMethods = {0};
  for (int i = 106; i <= 229; ++i) expectedMethods.push_back(i);
  // Fatal on a mismatch, because the next line uses the count as the length of the method array.
  ASSERT_EQ(unit.methodCount, 125);
  EXPECT_EQ(std::vector<int32_t>(unit.methods, unit.methods + unit.methodCount), expectedMethods);

  struct PropertyRow {
    const char* name;
    const char* englishName;
    int16_t type;
    int16_t state;
  };
  const PropertyRow kProperties[] = {
      {"左边", "left", 1001, -0x2000}, {"顶边", "top", 1001, -0x2000},     {"宽度", "width", 1001, -0x2000},
      {"高度", "height", 1001, -0x2000}, {"标记", "tag", 1005, -0x2000},   {"可视", "visible", 1003, -0x2000},
      {"禁止", "disable", 1003, -0x2000}, {"鼠标指针", nullptr, 1011, -0x2000}, {"UserAgent", "UserAgent", 1005, 0},
  };
  ASSERT_EQ(unit.propertyCount, 9);
  for (int i = 0; i < 9; ++i) {
    const PropertyInfo& property = unit.properties[i];
    EXPECT_EQ(Text(property.name), kProperties[i].name) << i;
    // A row with nullptr leaves the English name open: the property must have one, but its wording
    // is not fixed.
    if (kProperties[i].englishName) {
      EXPECT_EQ(Text(property.englishName), kProperties[i].englishName) << i;
    } else {
      EXPECT_NE(property.englishName, nullptr) << i;
    }
    EXPECT_EQ(property.type, kProperties[i].type) << i;
    EXPECT_EQ(property.state, kProperties[i].state) << i;  // 0xE000 as int16
    EXPECT_EQ(property.pickList, nullptr) << i;
  }

  struct EventRow {
    const char* name;
    int32_t argumentCount;
    int32_t returnType;
  };
  const EventRow kEvents[] = {
      {"标题被改变", 2, 0}, {"URL被改变1", 2, 0},          {"URL被改变2", 3, 0},
      {"即将导航", 3, static_cast<int32_t>(kBool)}, {"即将创建新窗口", 4, static_cast<int32_t>(kInt)},
      {"文档就绪1", 1, 0},  {"文档就绪2", 2, 0},           {"载入完成", 4, 0},
      {"控制台消息", 6, 0},
  };
  ASSERT_EQ(unit.eventCount, 9);
  for (int i = 0; i < 9; ++i) {
    const EventInfo& event = unit.events[i];
    EXPECT_EQ(Text(event.name), kEvents[i].name) << i;
    EXPECT_EQ(event.argumentCount, kEvents[i].argumentCount) << i;
    EXPECT_EQ(event.returnType, kEvents[i].returnType) << i;
    EXPECT_EQ(event.state, 0x80000000u) << i;
    // Read ahead of the argument loop, which is possible because each event in the table has at
    // least one argument, the view that raised it.
    EXPECT_EQ(Text(event.arguments[0].name), "wkeWebView") << i;
    // Arguments are declared as plain integers even where they carry an engine handle. The
    // explanation is what tells the host so, as the "wkeString" of event 7's last argument checked
    // below.
    for (int a = 0; a < event.argumentCount; ++a) {
      EXPECT_EQ(static_cast<uint32_t>(event.arguments[a].type), kInt) << i << "/" << a;
      EXPECT_EQ(event.arguments[a].state, 0u) << i << "/" << a;
    }
  }
  const EventInfo& loaded = unit.events[7];
  EXPECT_EQ(Text(loaded.explanation), "载入完成");
  EXPECT_EQ(Text(loaded.arguments[2].name), "载入返回");
  EXPECT_EQ(Text(loaded.arguments[3].explanation), "【wkeString】");
}

TEST_F(LibraryDescription, UnitPicturesAre24By24TrueColourBitmaps) {
  for (int id : {2901, 2902}) {
    HRSRC resource = FindResourceA(library_.module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));  // RT_BITMAP
    ASSERT_NE(resource, nullptr) << id;
    // A bitmap resource is stored without the file header of a .bmp file, so its data begins with
    // the BITMAPINFOHEADER. The pointer belongs to the loaded module and is not freed.
    const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(library_.module, resource)));
    EXPECT_EQ(header->biWidth, 24) << id;
    EXPECT_EQ(header->biHeight, 24) << id;
    EXPECT_EQ(header->biBitCount, 24) << id;
  }
}

TEST_F(LibraryDescription, DataTypesAndTheirFields) {
  struct TypeRow {
    int number;
    const char* name;
    const char* englishName;
    int32_t fieldCount;
  };
  const TypeRow kTypes[] = {
      {2, "WKE内存缓冲区", "wkeMemBuf", 3},          {3, "JS异常信息", "jsExceptionInfo", 9},
      {4, "WKEPOST元素", "wkePostBodyElement", 6},   {5, "WKEPOST元素集", "wkePostBodyElements", 4},
      {6, "WKE媒体载入信息", "wkeMediaLoadInfo", 4},
  };
  for (const TypeRow& row : kTypes) {
    const DataTypeInfo& type = DataType(row.number);
    EXPECT_EQ(Text(type.name), row.name);
    EXPECT_EQ(Text(type.englishName), row.englishName);
    EXPECT_EQ(Text(type.explanation), row.englishName);
    EXPECT_EQ(type.elementCount, row.fieldCount) << row.name;
    EXPECT_EQ(type.methodCount, 0);
    EXPECT_EQ(type.propertyCount, 0);
    EXPECT_EQ(type.eventCount, 0);
    EXPECT_EQ(type.state, 0u);
    EXPECT_EQ(type.interfaceFunction, nullptr);
  }

  // Fields that refer to other types, the one array, and the fields whose English name is empty.
  struct FieldRow {
    int number;
    int field;
    const char* name;
    const char* englishName;
    uint32_t type;
  };
  // `number` counts types from 1, while `field` counts from 0: {3, 8} is the ninth and last field
  // of type 3.
  const FieldRow kFields[] = {
      {3, 8, "调用栈文本", "callstackString", kText},
      {4, 1, "类型", "type “WKE元素类型_”开头常量", kInt},
      {4, 2, "数据", "wkeMemBuf", 2},
      {4, 5, "文件长度", "fileLength -1 表示文件末尾", kInt64},
      {5, 1, "元素组", "", 4},
      {5, 2, "元素数量", "", kInt},
      {5, 3, "是否改变", "isDirty", kBool},
      {6, 3, "持续时间", "duration", 0x80000601},
  };
  for (const FieldRow& row : kFields) {
    const ElementInfo& field = DataType(row.number).elements[row.field];
    EXPECT_EQ(Text(field.name), row.name);
    EXPECT_EQ(Text(field.englishName), row.englishName);
    EXPECT_EQ(static_cast<uint32_t>(field.type), row.type) << row.name;
  }
  for (int number = 2; number <= 6; ++number)
    for (int f = 0; f < DataType(number).elementCount; ++f) {
      const ElementInfo& field = DataType(number).elements[f];
      // Type 5 holds the one array, its second field. Comparing two bools checks both directions:
      // that field must have an array description and the others must have none.
      const bool isElementArray = number == 5 && f == 1;
      EXPECT_EQ(field.arraySpec != nullptr, isElementArray) << Text(field.name);
      EXPECT_EQ(field.state, 0u);
      EXPECT_EQ(field.defaultValue, 0);
    }
  const uint8_t kTenElements[] = {0x01, 0x0A, 0x00, 0x00, 0x00};
  // The description contains zero bytes, so it is compared by length and not as a string.
  EXPECT_EQ(std::memcmp(DataType(5).elements[1].arraySpec, kTenElements, sizeof kTenElements), 0);
}

TEST_F(LibraryDescription, CategoryPartition) {
  for (int i = 0; i < kCommandCount; ++i) {
    // Commands 1 to 68 fall in category 1 and 69 to 105 in category 2. The remaining 125, command
    // 0 and 106 to 229, get -1; they are the same commands the unit type lists as its methods.
    const int expected = (i >= 1 && i <= 68) ? 1 : (i >= 69 && i <= 105) ? 2 : -1;
    const CommandInfo& command = Command(i);
    EXPECT_EQ(command.category, expected) << i;
    EXPECT_EQ(command.state, 0) << i;
    EXPECT_EQ(command.reserved, 0) << i;
    EXPECT_EQ(command.userLevel, 0) << i;
    EXPECT_EQ(command.bitmapIndex, 0) << i;
    EXPECT_EQ(command.bitmapCount, 0) << i;
  }
}

TEST_F(LibraryDescription, ArgumentsCountsAndStates) {
  // The totals catch a lost or added argument in commands that no table below names. Index 105 is
  // the last command in a category, so command 0 counts with the first group although it is a
  // member, adding nothing as it has no arguments.
  int scriptAndWebsiteTotal = 0, memberTotal = 0;
  std::vector<int> withoutArguments, withOptional;
  std::vector<std::pair<int, int>> byReference, arrays;
  for (int i = 0; i < kCommandCount; ++i) {
    const CommandInfo& command = Command(i);
    (i <= 105 ? scriptAndWebsiteTotal : memberTotal) += command.argumentCount;
    if (command.argumentCount == 0) {
      withoutArguments.push_back(i);
      // An empty argument list is a null pointer, not a pointer to an empty table.
      EXPECT_EQ(command.arguments, nullptr) << i;
    }
    // Serves two purposes: a command enters withOptional once however many optional arguments it
    // has, and an argument of another state after an optional one fails. States 0, 2, 2 pass and
    // record one entry; 0, 2, 0 fails at the third.
    bool optionalSeen = false;
    for (int a = 0; a < command.argumentCount; ++a) {
      const ArgumentInfo& argument = command.arguments[a];
      // With start position 0, rfind can match only at the beginning, so a result of 0 means "has
      // this prefix". The same test is used for explanations and constant names further down.
      EXPECT_EQ(std::string(Text(argument.name)).rfind("参数_", 0), 0u) << i << "/" << a;
      EXPECT_EQ(argument.defaultValue, 0) << i << "/" << a;
      if (argument.state == 2) {
        if (!optionalSeen) withOptional.push_back(i);
        optionalSeen = true;
      } else {
        EXPECT_FALSE(optionalSeen) << "optional arguments come last: " << i << "/" << a;
      }
      if (argument.state == 12) byReference.emplace_back(i, a);
      EXPECT_TRUE(argument.state == 0 || argument.state == 2 || argument.state == 12) << i << "/" << a;
      if (argument.type & 0x20000000) arrays.emplace_back(i, a);
    }
  }
  EXPECT_EQ(scriptAndWebsiteTotal, 185);
  EXPECT_EQ(memberTotal, 118);
  EXPECT_EQ(withOptional, (std::vector<int>{69, 70, 74, 75, 76, 77, 97, 98, 102}));
  EXPECT_EQ(byReference, (std::vector<std::pair<int, int>>{{37, 2}}));
  EXPECT_EQ(arrays, (std::vector<std::pair<int, int>>{{37, 2}, {55, 3}, {56, 2}}));

  // Indexes are gathered in ascending order, so the expected list must be ascending too. The
  // single ones end at 110 and the ranges, inclusive at both ends, start at 117, so appending them
  // keeps the order; a range added out of order would fail.
  std::vector<int> expectedWithout = {0, 14, 15, 18, 57, 61, 80, 81, 106, 107, 110};
  const std::vector<std::pair<int, int>> kMemberRanges = {{117, 124}, {127, 130}, {142, 149}, {151, 151},
                                                          {153, 160}, {163, 163}, {165, 171}, {173, 177},
                                                          {181, 181}, {184, 186}, {223, 223}};
  for (const auto& [first, last] : kMemberRanges)
    for (int i = first; i <= last; ++i) expectedWithout.push_back(i);
  EXPECT_EQ(withoutArguments, expectedWithout);
}

TEST_F(LibraryDescription, NamedRows) {
  struct Row {
    int index;
    const char* name;
    uint32_t returns;
    std::vector<uint32_t> arguments;
  };
  // The rows include both ends of the category bands (1 and 68, 69 and 105, 106 and 229), where a
  // shifted table shows. A return type of 0 means no result; the small numbers 2, 3 and 5 are the
  // library's own data types.
  const Row kRows[] = {
      {0, "刷新", 0, {}},
      {1, "JS绑定函数", 0, {kText, kSubroutine, kInt}},
      {36, "JS取数组缓冲区", 2, {kInt, kInt64}},
      {37, "JS取所有键", kInt, {kInt, kInt64, kTextArray}},
      {40, "JS取最后异常错误", 3, {kInt}},
      {55, "JS调用函数", kInt64, {kInt, kInt64, kInt64, kInt64Array}},
      {68, "JS置长度", 0, {kInt, kInt64, kInt}},
      {69, "WkeA2W", kByteSet, {kText, kInt}},
      {78, "WKE取POST数据", kBool, {kInt, 5}},
      {102, "WKE置代理", 0, {kInt, kText, kShort, kText, kText}},
      {105, "WKE置文本W", 0, {kInt, kByteSet}},
      {106, "Cookie获取", kText, {}},
      {131, "开始URL请求", kInt, {kInt, kInt, kSubroutine, kSubroutine, kSubroutine, kSubroutine, kSubroutine}},
      {146, "取标题", kText, {}},
      {154, "取媒体音量", 0x80000501, {}},
      {197, "载入URL", 0, {kText}},
      {212, "置代理", 0, {kInt, kText, kShort, kText, kText}},
      {229, "事件_正在下载", 0, {kSubroutine, kInt}},
  };
  for (const Row& row : kRows) {
    const CommandInfo& command = Command(row.index);
    EXPECT_EQ(Text(command.name), row.name) << row.index;
    EXPECT_EQ(static_cast<uint32_t>(command.returnType), row.returns) << row.index;
    std::vector<uint32_t> types;
    // Gathering the types first lets one comparison check their number, order and values together.
    for (int a = 0; a < command.argumentCount; ++a) types.push_back(static_cast<uint32_t>(command.arguments[a].type));
    EXPECT_EQ(types, row.arguments) << row.index;
  }
  EXPECT_EQ(Text(Command(0).englishName), "Refresh");
  EXPECT_EQ(Text(Command(197).explanation), "wkeLoadURL");
  EXPECT_EQ(Text(Command(109).arguments[1].explanation).rfind("utf8 cookie格式必须是:Set-cookie:", 0), 0u);
  EXPECT_EQ(Text(Command(106).explanation),
            "wkeGetCookie 返回当前浏览框的cookie键值，以分号(;)分割，如 \"name1=value1; name2=value2\"");
  // Starts at 1 because command 0 alone has a separate English name, "Refresh"; the others repeat
  // their name in that field.
  for (int i = 1; i < kCommandCount; ++i) {
    const CommandInfo& command = Command(i);
    EXPECT_EQ(Text(command.englishName), Text(command.name)) << i;
    ASSERT_NE(command.explanation, nullptr) << i;
    const size_t length = std::strlen(command.explanation);
    // The length is tested first, since for an empty explanation length - 1 would wrap round to
    // the largest size_t and index far outside the text.
    EXPECT_TRUE(length == 0 || command.explanation[length - 1] != ' ') << "trailing blank in " << i;
  }
}

TEST_F(LibraryDescription, LinkNamesFromHostCode14) {
  // The answer to code 14 is a plain number that holds the address of an array of names, one per
  // command and in the order of the command table.
  const auto* linkNames = reinterpret_cast<const char* const*>(host_runtime::NotifyLibrary(library_, 14));
  ASSERT_NE(linkNames, nullptr);
  for (int i = 0; i < kCommandCount; ++i)
    EXPECT_EQ(Text(linkNames[i]), "velmora_" + Text(Command(i).name)) << i;
  EXPECT_EQ(Text(linkNames[0]), std::string("velmora_\xCB\xA2\xD0\xC2"));
}

// Elsewhere the expected names are ordinary literals, whose bytes depend on the character set this
// file is compiled with. Spelling the bytes out here catches a wrong character set that the test
// and the library might share.
TEST_F(LibraryDescription, NamesAreGbkBytes) {
  EXPECT_EQ(Text(Command(197).name), std::string("\xD4\xD8\xC8\xEB") + "URL");
  EXPECT_EQ(Text(Command(146).name), std::string("\xC8\xA1\xB1\xEA\xCC\xE2"));
  EXPECT_EQ(Text(DataType(1).name), std::string("Velmora\xE4\xAF\xC0\xC0\xBF\xF2"));
  EXPECT_EQ(Text(DataType(2).name), std::string("WKE\xC4\xDA\xB4\xE6\xBB\xBA\xB3\xE5\xC7\xF8"));
  EXPECT_EQ(Text(Info().constants[4].name), std::string("JS\xC0\xE0\xD0\xCD_\xB6\xD4\xCF\xF3"));
}

TEST_F(LibraryDescription, ConstantGroups) {
  // Each group shares a name prefix; its size and order are fixed.
  const std::vector<std::pair<std::string, int>> kGroups = {
      {"COOKIE命令_", 4},   {"JS类型_", 6},       {"WkeCursorInfo", 44}, {"WKE代理_", 6},     {"WKE导航类型_", 6},
      {"WKE请求类型_", 4}, {"WKE文件移动_", 3}, {"WKE消息级别_", 6},  {"WKE元素类型_", 2}, {"WKE载入_", 3},
  };
  // Runs on across the groups without a reset, so a missing or extra constant pushes a later one
  // under the wrong prefix. The first groups cover 0 to 3, 4 to 9 and 10 to 53.
  int position = 0;
  for (const auto& [prefix, size] : kGroups) {
    // A repeated value collapses in the set, leaving it smaller than the group.
    std::set<double> values;
    for (int k = 0; k < size; ++k, ++position) {
      ASSERT_LT(position, Info().constantCount);
      const ConstantInfo& constant = Info().constants[position];
      const std::string name = Text(constant.name);
      EXPECT_EQ(name.rfind(prefix, 0), 0u) << position << " " << name;
      EXPECT_EQ(Text(constant.englishName), name);
      EXPECT_EQ(constant.reserved, 1);
      EXPECT_EQ(constant.kind, 1);
      EXPECT_EQ(constant.textValue, nullptr);
      EXPECT_EQ(constant.zero, 0);
      // Values are stored as doubles; equality with the floor requires a whole number. The upper
      // limit of 43 comes from the cursor group, which has 44 values starting at 0.
      EXPECT_EQ(constant.value, std::floor(constant.value)) << name;
      EXPECT_TRUE(constant.value >= 0 && constant.value <= 43) << name;
      // Holds both ways: cursor constants must have no explanation, and all other constants must
      // have one.
      EXPECT_EQ(Text(constant.explanation).empty(), prefix == "WkeCursorInfo") << name;
      values.insert(constant.value);
    }
    EXPECT_EQ(values.size(), static_cast<size_t>(size)) << "values repeat in " << prefix;
  }
  EXPECT_EQ(position, Info().constantCount);

  std::vector<double> cursorValues;
  for (int i = 10; i < 54; ++i) cursorValues.push_back(Info().constants[i].value);
  // The cursor constants are not listed by value: position 16 holds 43 and position 39 holds 0.
  // Sorting first shows that together they cover 0 to 43 without a gap.
  std::sort(cursorValues.begin(), cursorValues.end());
  for (int v = 0; v < 44; ++v) EXPECT_EQ(cursorValues[v], v);

  struct Row {
    int position;
    const char* name;
    double value;
    const char* explanation;
  };
  // Fixes single names to their values, which the group checks cannot do: two values swapped
  // within a group would pass there. Neighbours need not be consecutive, as positions 60 and 61
  // hold 1 and 4.
  const Row kRows[] = {
      {0, "COOKIE命令_从文件重新载入", 3, "wkeCookieCommandReloadCookiesFromFile"},
      {16, "WkeCursorInfoCustom", 43, ""},
      {39, "WkeCursorInfoPointer", 0, ""},
      {56, "WKE代理_SOCKS4A", 3, "WKE_PROXY_SOCKS4A"},
      {60, "WKE导航类型_表单提交", 1, "WKE_NAVIGATION_TYPE_FORMSUBMITTE"},
      {61, "WKE导航类型_表单重新提交", 4, "WKE_NAVIGATION_TYPE_FORMRESUBMITT"},
      {69, "WKE请求类型_无效", 0, "KWkeRequestTypeInvalidation"},
      {79, "WKE元素类型_数据", 0, "wkeHttBodyElementTypeData"},
      {83, "WKE载入_失败", 1, "WKE_LOADING_FAILED"},
  };
  for (const Row& row : kRows) {
    const ConstantInfo& constant = Info().constants[row.position];
    EXPECT_EQ(Text(constant.name), row.name);
    EXPECT_EQ(constant.value, row.value) << row.name;
    EXPECT_EQ(Text(constant.explanation), row.explanation);
  }
}

}  // namespace
