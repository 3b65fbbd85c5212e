// The records the host reads, byte for byte: the library-information record
// that GetNewInf returns, the tables it points to, and the notice of a unit
// event. Texts are addresses of NUL-terminated GBK strings (null = none);
// arrays are addresses of records that follow each other without gaps.
#pragma once

#include <cstddef>
#include <cstdint>

// Host value type codes.
namespace host_value {
constexpr uint32_t kBool = 0x80000002;
constexpr uint32_t kDateTime = 0x80000003;
constexpr uint32_t kText = 0x80000004;
constexpr uint32_t kByteSet = 0x80000005;
constexpr uint32_t kSubroutine = 0x80000006;
constexpr uint32_t kByte = 0x80000101;
constexpr uint32_t kShort = 0x80000201;
constexpr uint32_t kInt = 0x80000301;
constexpr uint32_t kInt64 = 0x80000401;
constexpr uint32_t kFloat = 0x80000501;
constexpr uint32_t kDouble = 0x80000601;
constexpr uint32_t kArrayOrReference = 0x20000000;  // bit added to a type code
}  // namespace host_value

// The library's notification function and the host's: three 32-bit values,
// the callee removes them.
using NotifyFunction = int32_t(__stdcall*)(int32_t code, int32_t p1, int32_t p2);
// The add-in entry: one int32, the callee removes it.
using AddInFunction = void(__stdcall*)(int32_t position);

#pragma pack(push, 1)

struct ArgumentInfo {
  const char* name;
  const char* explanation;
  int16_t bitmapIndex;
  int16_t bitmapCount;
  int32_t type;
  int32_t defaultValue;
  uint32_t state;
};

struct CommandInfo {
  const char* name;
  const char* englishName;
  const char* explanation;
  int16_t category;  // 1-based number in the category list; -1 for a unit's methods
  int16_t state;
  int32_t returnType;  // 0 = none
  int16_t reserved;
  int16_t userLevel;
  int16_t bitmapIndex;
  int16_t bitmapCount;
  int32_t argumentCount;
  const ArgumentInfo* arguments;  // null when there are none
};

struct PropertyInfo {
  const char* name;
  const char* englishName;
  const char* explanation;
  int16_t type;  // host property type code
  int16_t state;
  const char* pickList;  // text block; null = none
};

struct EventArgInfo {
  const char* name;
  const char* explanation;
  uint32_t state;
  int32_t type;
};

struct EventInfo {
  const char* name;
  const char* explanation;
  uint32_t state;  // bit 0x80000000 always set
  int32_t argumentCount;
  const EventArgInfo* arguments;  // null when there are none
  int32_t returnType;
};

struct ElementInfo {
  int32_t type;
  const uint8_t* arraySpec;  // dimension count byte, then one int32 per dimension; null = not an array
  const char* name;
  const char* englishName;
  const char* explanation;
  uint32_t state;
  int32_t defaultValue;
};

struct DataTypeInfo {
  const char* name;
  const char* englishName;
  const char* explanation;
  int32_t methodCount;
  const int32_t* methods;  // 0-based command indexes
  uint32_t state;          // bit 0x40: a window unit
  uint32_t bitmapId;       // resource id of the unit's picture; 0 = none
  int32_t eventCount;
  const EventInfo* events;
  int32_t propertyCount;
  const PropertyInfo* properties;
  const void* interfaceFunction;  // the unit's interface function; null = none
  int32_t elementCount;
  const ElementInfo* elements;
};

struct ConstantInfo {
  const char* name;
  const char* englishName;
  const char* explanation;
  int16_t reserved;  // 1 in every constant of this library
  int16_t kind;      // 1 = number
  const char* textValue;
  int32_t zero;
  double value;
};

struct LibraryInfo {
  uint32_t formatVersion;  // 20000101
  const char* guid;
  int32_t majorVersion;
  int32_t minorVersion;
  int32_t buildNumber;
  int32_t hostMajorVersion;
  int32_t hostMinorVersion;
  int32_t coreLibraryMajorVersion;
  int32_t coreLibraryMinorVersion;
  const char* name;
  int32_t language;
  const char* explanation;
  uint32_t state;
  const char* author;
  const char* postalCode;
  const char* postalAddress;
  const char* telephone;
  const char* fax;
  const char* email;
  const char* homePage;
  const char* otherInformation;
  int32_t dataTypeCount;
  const DataTypeInfo* dataTypes;
  int32_t categoryCount;
  const char* categories;  // text block: "0000" + name + NUL per category, then two NULs
  int32_t commandCount;
  const CommandInfo* commands;
  const void* const* commandEntries;  // one entry address per command, in command order
  AddInFunction addInEntry;
  const char* addInTexts;  // name NUL description NUL per add-in, then two NULs
  NotifyFunction notifyFunction;
  uint32_t reserved1;
  uint32_t reserved2;
  int32_t constantCount;
  const ConstantInfo* constants;
  uint32_t dependentFiles;
};

// One argument slot of a unit event notice.
struct EventNoticeArgument {
  int64_t value;  // the 32-bit argument, sign-extended
  uint32_t cellWord;
  uint32_t state;
};

// What the host reads for host code 2031 (fire a unit event).
struct EventNotice {
  uint32_t formId;
  uint32_t unitId;
  int32_t eventIndex;
  int32_t argumentCount;
  EventNoticeArgument arguments[12];  // all twelve filled, zero beyond the count
  uint32_t returnPart[2];  // [1]: the address of the handler's 32-bit result when the host answers non-zero
};

#pragma pack(pop)

static_assert(sizeof(void*) == 4, "the host layouts are those of a 32-bit process");

static_assert(sizeof(ArgumentInfo) == 24);
static_assert(offsetof(ArgumentInfo, bitmapIndex) == 8 && offsetof(ArgumentInfo, type) == 12 &&
              offsetof(ArgumentInfo, state) == 20);

static_assert(sizeof(CommandInfo) == 36);
static_assert(offsetof(CommandInfo, category) == 12 && offsetof(CommandInfo, returnType) == 16 &&
              offsetof(CommandInfo, userLevel) == 22 && offsetof(CommandInfo, bitmapCount) == 26 &&
              offsetof(CommandInfo, argumentCount) == 28 && offsetof(CommandInfo, arguments) == 32);

static_assert(sizeof(PropertyInfo) == 20);
static_assert(offsetof(PropertyInfo, type) == 12 && offsetof(PropertyInfo, state) == 14 &&
              offsetof(PropertyInfo, pickList) == 16);

static_assert(sizeof(EventArgInfo) == 16);
static_assert(offsetof(EventArgInfo, state) == 8 && offsetof(EventArgInfo, type) == 12);

static_assert(sizeof(EventInfo) == 24);
static_assert(offsetof(EventInfo, state) == 8 && offsetof(EventInfo, argumentCount) == 12 &&
              offsetof(EventInfo, arguments) == 16 && offsetof(EventInfo, returnType) == 20);

static_assert(sizeof(ElementInfo) == 28);
static_assert(offsetof(ElementInfo, arraySpec) == 4 && offsetof(ElementInfo, name) == 8 &&
              offsetof(ElementInfo, state) == 20 && offsetof(ElementInfo, defaultValue) == 24);

static_assert(sizeof(DataTypeInfo) == 56);
static_assert(offsetof(DataTypeInfo, methodCount) == 12 && offsetof(DataTypeInfo, methods) == 16 &&
              offsetof(DataTypeInfo, state) == 20 && offsetof(DataTypeInfo, bitmapId) == 24 &&
              offsetof(DataTypeInfo, eventCount) == 28 && offsetof(DataTypeInfo, events) == 32 &&
              offsetof(DataTypeInfo, propertyCount) == 36 && offsetof(DataTypeInfo, properties) == 40 &&
              offsetof(DataTypeInfo, interfaceFunction) == 44 && offsetof(DataTypeInfo, elementCount) == 48 &&
              offsetof(DataTypeInfo, elements) == 52);

static_assert(sizeof(ConstantInfo) == 32);
static_assert(offsetof(ConstantInfo, reserved) == 12 && offsetof(ConstantInfo, kind) == 14 &&
              offsetof(ConstantInfo, textValue) == 16 && offsetof(ConstantInfo, zero) == 20 &&
              offsetof(ConstantInfo, value) == 24);

static_assert(sizeof(LibraryInfo) == 144);
static_assert(offsetof(LibraryInfo, guid) == 4 && offsetof(LibraryInfo, buildNumber) == 16 &&
              offsetof(LibraryInfo, coreLibraryMinorVersion) == 32 && offsetof(LibraryInfo, name) == 36 &&
              offsetof(LibraryInfo, explanation) == 44 && offsetof(LibraryInfo, author) == 52 &&
              offsetof(LibraryInfo, postalCode) == 56 && offsetof(LibraryInfo, homePage) == 76 &&
              offsetof(LibraryInfo, otherInformation) == 80 && offsetof(LibraryInfo, dataTypeCount) == 84 &&
              offsetof(LibraryInfo, dataTypes) == 88 && offsetof(LibraryInfo, categoryCount) == 92 &&
              offsetof(LibraryInfo, categories) == 96 && offsetof(LibraryInfo, commandCount) == 100 &&
              offsetof(LibraryInfo, commands) == 104 && offsetof(LibraryInfo, commandEntries) == 108 &&
              offsetof(LibraryInfo, addInEntry) == 112 && offsetof(LibraryInfo, addInTexts) == 116 &&
              offsetof(LibraryInfo, notifyFunction) == 120 && offsetof(LibraryInfo, reserved1) == 124 &&
              offsetof(LibraryInfo, constantCount) == 132 && offsetof(LibraryInfo, constants) == 136 &&
              offsetof(LibraryInfo, dependentFiles) == 140);

static_assert(sizeof(EventNoticeArgument) == 16);
static_assert(sizeof(EventNotice) == 216);
static_assert(offsetof(EventNotice, arguments) == 16 && offsetof(EventNotice, returnPart) == 208);
