/*
 * Packs C++ values into argument records, runs a command on them through its entry, and unpacks
 * the result record. The argument makers build on Make or Pointer, Command passes their records to
 * the entry as one array, and the result readers copy the value back out. ResultText and
 * ResultBytes also free the block whose address the result holds, so such a result can be read
 * only once. Addresses travel in 4 bytes, which ties these helpers to a 32-bit build.
 */
#include "command_call.h"

#include <gtest/gtest.h>

#include "browserbox/commands/command_entries.h"
#include "browserbox/convention/memory.h"

#include <cwchar>

namespace call {
namespace {

// The record starts zeroed, so a 4-byte value leaves the rest of the value part 0.
ArgumentValue Make(const void* value, size_t size, uint32_t type) {
  ArgumentValue arg = {};
  std::memcpy(arg.value, value, size);
  arg.type = type;
  return arg;
}

}  // namespace

ArgumentValue Int(int32_t value) { return Make(&value, 4, host_value::kInt); }
ArgumentValue Int64(int64_t value) { return Make(&value, 8, host_value::kInt64); }
ArgumentValue Bool(bool value) {
  uint32_t word = value ? 1 : 0;
  return Make(&word, 4, host_value::kBool);
}
ArgumentValue Short(int16_t value) {
  // Going through uint16_t keeps the upper half of the word zero: -1 becomes 0x0000FFFF, not
  // 0xFFFFFFFF.
  uint32_t word = static_cast<uint16_t>(value);
  return Make(&word, 4, host_value::kShort);
}
ArgumentValue Float(float value) { return Make(&value, 4, host_value::kFloat); }
ArgumentValue Double(double value) { return Make(&value, 8, host_value::kDouble); }
ArgumentValue Pointer(const void* address, uint32_t type) { return Make(&address, 4, type); }
ArgumentValue Text(const char* text) { return Pointer(text, host_value::kText); }
ArgumentValue ByteSetArg(const ByteSet* set) { return Pointer(set, host_value::kByteSet); }
ArgumentValue Subroutine(const void* address) { return Pointer(address, host_value::kSubroutine); }
ArgumentValue Variable(void* variable, uint32_t type) { return Pointer(variable, type); }
ArgumentValue Omitted() { return ArgumentValue{}; }

ArgumentValue Command(int index, std::initializer_list<ArgumentValue> args) {
  std::vector<ArgumentValue> list(args);
  ArgumentValue result;
  std::memset(&result, 0xA5, sizeof result);
  CommandEntry entry = CommandEntryAt(index);
  EXPECT_NE(entry, nullptr) << index;
  entry(&result, static_cast<int32_t>(list.size()), list.empty() ? nullptr : list.data());
  // An entry may store only the value part; the fill pattern must survive in the type word.
  EXPECT_EQ(result.type, 0xA5A5A5A5u) << "command " << index << " wrote the type word";
  return result;
}

uint32_t Result32(const ArgumentValue& result) {
  uint32_t value;
  std::memcpy(&value, result.value, 4);
  return value;
}

int64_t Result64(const ArgumentValue& result) {
  int64_t value;
  std::memcpy(&value, result.value, 8);
  return value;
}

std::string ResultText(const ArgumentValue& result) {
  auto text = reinterpret_cast<char*>(Result32(result));
  EXPECT_NE(text, nullptr) << "a text result is always a block";
  if (text == nullptr) return "(null)";
  std::string copy(text);
  FreeBlock(text);
  return copy;
}

Bytes ResultBytes(const ArgumentValue& result) {
  auto set = reinterpret_cast<ByteSet*>(Result32(result));
  EXPECT_NE(set, nullptr) << "a byte-set result is always a block";
  if (set == nullptr) return {};
  EXPECT_EQ(set->dimensions, 1);
  const uint8_t* data = ByteSetData(set);
  Bytes copy(data, data + set->length);
  FreeBlock(set);
  return copy;
}

}  // namespace call

// Lays out {1, length, data}: three bytes make a block of 11, an empty set the 8 header bytes
// alone.
HostBytes::HostBytes(const Bytes& data) : block_(8 + data.size()) {
  int32_t words[2] = {1, static_cast<int32_t>(data.size())};
  std::memcpy(block_.data(), words, 8);
  if (!data.empty()) std::memcpy(block_.data() + 8, data.data(), data.size());
}

Bytes WideBytes(const wchar_t* text) {
  size_t units = std::wcslen(text) + 1;
  auto bytes = reinterpret_cast<const uint8_t*>(text);
  return Bytes(bytes, bytes + 2 * units);
}
