// Calling a command by its index as the host does: an array of arguments, a
// result record, and readers that take over the blocks a command hands back.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "browserbox/convention/argument_value.h"
#include "browserbox/convention/byte_set.h"

using Bytes = std::vector<uint8_t>;

namespace call {

ArgumentValue Int(int32_t value);
ArgumentValue Int64(int64_t value);
ArgumentValue Bool(bool value);
ArgumentValue Short(int16_t value);
ArgumentValue Float(float value);
ArgumentValue Double(double value);
ArgumentValue Text(const char* text);
ArgumentValue ByteSetArg(const ByteSet* set);
ArgumentValue Pointer(const void* address, uint32_t type = host_value::kInt);
ArgumentValue Subroutine(const void* address);
ArgumentValue Variable(void* variable, uint32_t type);  // array or record argument
ArgumentValue Omitted();

// The result record after the call; its value starts as junk, so a command
// that stores nothing shows.
ArgumentValue Command(int index, std::initializer_list<ArgumentValue> args = {});

uint32_t Result32(const ArgumentValue& result);
int64_t Result64(const ArgumentValue& result);
// Take over a text or byte-set result block (and free it).
std::string ResultText(const ArgumentValue& result);
Bytes ResultBytes(const ArgumentValue& result);

}  // namespace call

// A byte set as the host builds it, owned by the test.
class HostBytes {
 public:
  explicit HostBytes(const Bytes& data);
  const ByteSet* get() const { return reinterpret_cast<const ByteSet*>(block_.data()); }

 private:
  Bytes block_;
};

inline Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
// UTF-16 units with their terminator, as bytes.
Bytes WideBytes(const wchar_t* text);
