// The plain records in which the catalogue describes each item before the
// library builder packs it into the host layouts. Every record is an aggregate
// whose fields default to 0 or none, so a registration names only what it
// gives, in field order:
//
//   builder.AddArgument({.name = "URL", .type = host_value::kText});
//
// The makers below exist for the records that need more than their fields.
// A record owns copies of its texts; the builder copies a record again when it
// takes it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "frame/host_layouts.h"

// A text owned by a record. Null stands for "no text", which the host sees as
// address 0; an empty text stays an empty (non-null) text.
class RecordText {
 public:
  RecordText() = default;
  RecordText(const char* text);  // NOLINT: records take plain literals
  RecordText(const RecordText& other) : RecordText(other.get()) {}
  RecordText(RecordText&&) noexcept = default;
  RecordText& operator=(const RecordText& other);
  RecordText& operator=(RecordText&&) noexcept = default;

  const char* get() const { return text_.get(); }
  bool IsEmpty() const { return !text_ || text_[0] == '\0'; }

 private:
  std::unique_ptr<char[]> text_;  // heap-owned, so its address survives moves of the record
};

// A packed host table (or a text block, or an array spec) held by a record.
// Empty means none: the host sees address 0.
using PackedTable = std::vector<uint8_t>;
inline const void* TableAddress(const PackedTable& table) { return table.empty() ? nullptr : table.data(); }

struct ArgumentRecord {
  RecordText name{};
  RecordText explanation{};
  int32_t bitmapIndex = 0;
  int32_t bitmapCount = 0;
  uint32_t type = 0;
  int32_t defaultValue = 0;
  uint32_t state = 0;
};

struct CommandRecord {
  RecordText name{};
  RecordText englishName{};
  RecordText explanation{};
  int32_t category = 0;  // 1-based category number; -1 for a unit's methods
  int32_t state = 0;
  uint32_t returnType = 0;
  int32_t reserved = 0;
  int32_t userLevel = 0;
  int32_t bitmapIndex = 0;
  int32_t bitmapCount = 0;
  int32_t argumentCount = 0;  // set by the builder from the pending arguments
  PackedTable arguments{};      // packed ArgumentInfo, set by the builder
};

struct PropertyRecord {
  RecordText name{};
  RecordText englishName{};
  RecordText explanation{};
  int32_t type = 0;  // host property type code
  int32_t state = 0;
  PackedTable pickList{};  // text block; empty = none
};

struct EventArgRecord {
  RecordText name{};
  RecordText explanation{};
  uint32_t state = 0;
  uint32_t type = 0;
};

struct EventDeclRecord {
  RecordText name{};
  RecordText explanation{};
  uint32_t state = 0;  // MakeEventRecord sets bit 0x80000000
  int32_t argumentCount = 0;  // set by the builder from the pending event arguments
  PackedTable arguments{};      // packed EventArgInfo, set by the builder
  uint32_t returnType = 0;
};

struct ElementRecord {
  uint32_t type = 0;
  PackedTable arraySpec{};  // dimension count byte, then one int32 per dimension; empty = not an array
  RecordText name{};
  RecordText englishName{};
  RecordText explanation{};
  uint32_t state = 0;
  int32_t defaultValue = 0;
};

struct DataTypeRecord {
  RecordText name{};
  RecordText englishName{};
  RecordText explanation{};
  int32_t methodCount = 0;
  std::vector<int32_t> methods{};  // 0-based command indexes
  uint32_t state = 0;
  uint32_t bitmapId = 0;
  int32_t eventCount = 0;
  PackedTable events{};  // the counts and tables below are set by the builder
  int32_t propertyCount = 0;
  PackedTable properties{};
  const void* interfaceFunction = nullptr;
  int32_t elementCount = 0;
  PackedTable elements{};
};

struct ConstantRecord {
  RecordText name{};
  RecordText englishName{};
  RecordText explanation{};
  int32_t reserved = 0;
  int32_t kind = 0;  // 1 = number
  RecordText textValue{};
  int32_t zero = 0;  // reaches the host at ConstantInfo +20
  double value = 0;
};

struct AddInRecord {
  RecordText name{};
  RecordText description{};
  AddInFunction function = nullptr;
};

// The library-information record before packing: the host layout's fields, with
// the five tables held as packed blocks (the builder fills counts and tables).
struct LibraryInfoRecord {
  uint32_t formatVersion = 0;
  RecordText guid{};
  int32_t majorVersion = 0;
  int32_t minorVersion = 0;
  int32_t buildNumber = 0;
  int32_t hostMajorVersion = 0;
  int32_t hostMinorVersion = 0;
  int32_t coreLibraryMajorVersion = 0;
  int32_t coreLibraryMinorVersion = 0;
  RecordText name{};
  int32_t language = 0;
  RecordText explanation{};
  uint32_t state = 0;
  RecordText author{};
  RecordText postalCode{};
  RecordText postalAddress{};
  RecordText telephone{};
  RecordText fax{};
  RecordText email{};
  RecordText homePage{};
  RecordText otherInformation{};
  int32_t dataTypeCount = 0;
  PackedTable dataTypes{};
  int32_t categoryCount = 0;
  PackedTable categories{};
  int32_t commandCount = 0;
  PackedTable commands{};
  const void* const* commandEntries = nullptr;
  AddInFunction addInEntry = nullptr;
  PackedTable addInTexts{};
  NotifyFunction notifyFunction = nullptr;
  uint32_t reserved1 = 0;
  uint32_t reserved2 = 0;
  int32_t constantCount = 0;
  PackedTable constants{};
  uint32_t dependentFiles = 0;
};

// An event as given, with bit 0x80000000 of its state set.
EventDeclRecord MakeEventRecord(EventDeclRecord event);

// A window unit. `methods` count commands from 1 unless `methodsZeroBased`;
// the record holds them 0-based. Bit 0x40 of the state is set. Its properties
// and events are added by the builder.
DataTypeRecord MakeUnitTypeRecord(const char* name, const char* englishName, const char* explanation,
                                  std::vector<int32_t> methods, bool methodsZeroBased, uint32_t state,
                                  uint32_t bitmapId, const void* interfaceFunction);

// A data-type field; a non-empty dimension list makes it an array of those
// dimensions (ArraySpec).
ElementRecord MakeElementRecord(uint32_t type, const std::vector<int32_t>& dimensions, const char* name,
                                const char* englishName = nullptr, const char* explanation = nullptr,
                                uint32_t state = 0, int32_t defaultValue = 0);
