/*
 * Decodes the host's 12-byte argument records into typed values and writes typed results back.
 * CommandArgs finds a record through GetArg and reads it with the ReadArg and Copy functions;
 * CommandResult ends in StoreResult32 or StoreResult64, which touch the value bytes and leave the
 * type word alone. Text and byte sets are copied on the way in and given away as whole blocks on
 * the way out.
 */
#include "browserbox/convention/command_frame.h"

#include <cstring>

ArgumentValue* GetArg(ArgumentValue* args, int index) {
  if (args == nullptr) return nullptr;
  return args + (index - 1);
}

uint32_t ReadArg32(const ArgumentValue* arg) {
  uint32_t value;
  std::memcpy(&value, arg->value, sizeof value);
  return value;
}

uint64_t ReadArg64(const ArgumentValue* arg) {
  uint64_t value;
  // Records lie 12 bytes apart, so the second value starts at offset 12, which is no multiple of
  // 8; memcpy reads it whatever its alignment.
  std::memcpy(&value, arg->value, sizeof value);
  return value;
}

OwnedText CopyTextArg(const ArgumentValue* arg) {
  auto text = reinterpret_cast<const char*>(ReadArg32(arg));
  if (text == nullptr || text[0] == '\0') return nullptr;
  return NewText(text);
}

OwnedBytes CopyBytesArg(const ArgumentValue* arg) {
  auto set = reinterpret_cast<const ByteSet*>(ReadArg32(arg));
  // A null set counts as length 0 and leaves here, so set->length below is never read through
  // null.
  if (ByteSetLength(set) <= 0) return nullptr;
  return NewByteSet(ByteSetData(set), set->length);
}

void StoreResult32(ArgumentValue* result, uint32_t value) { std::memcpy(result->value, &value, sizeof value); }

void StoreResult64(ArgumentValue* result, uint64_t value) { std::memcpy(result->value, &value, sizeof value); }

void HandOverText(ArgumentValue* result, char** text) {
  StoreResult32(result, reinterpret_cast<uint32_t>(*text));
  *text = nullptr;
}

void HandOverBytes(ArgumentValue* result, ByteSet** bytes) {
  StoreResult32(result, reinterpret_cast<uint32_t>(*bytes));
  *bytes = nullptr;
}

int32_t ArrayElementCount(const void* array) {
  if (array == nullptr) return 0;
  auto words = static_cast<const int32_t*>(array);
  int32_t dimensions = words[0];
  if (dimensions <= 0) return 0;
  int32_t count = 1;
  // The sizes follow the dimension count: words {2, 3, 4} give 3 * 4 = 12 elements.
  for (int32_t i = 1; i <= dimensions; ++i) count *= words[i];
  return count;
}

void* ArrayElements(const void* array) {
  if (array == nullptr) return nullptr;
  auto words = const_cast<int32_t*>(static_cast<const int32_t*>(array));
  // Words {2, 3, 4} put the first element three words in, at +12; a dimension count of 0 or less
  // skips only the count word itself.
  return words + 1 + (words[0] > 0 ? words[0] : 0);
}

// ---- CommandArgs ---------------------------------------------------------------------

bool CommandArgs::Given(int index) const { return At(index)->type != 0; }

int32_t CommandArgs::Int(int index) const { return static_cast<int32_t>(ReadArg32(At(index))); }

uint32_t CommandArgs::Uint(int index) const { return ReadArg32(At(index)); }

bool CommandArgs::Bool(int index) const { return ReadArg32(At(index)) != 0; }

int16_t CommandArgs::Short(int index) const { return static_cast<int16_t>(ReadArg32(At(index)) & 0xFFFF); }

int64_t CommandArgs::Int64(int index) const { return static_cast<int64_t>(ReadArg64(At(index))); }

void* CommandArgs::Pointer(int index) const { return reinterpret_cast<void*>(ReadArg32(At(index))); }

UnitArgument CommandArgs::Unit(int index) const {
  uint64_t both = ReadArg64(At(index));
  // The form id is the low half and the unit id the high half: 0x0000000200000001 is form 1, unit
  // 2.
  return UnitArgument{static_cast<int32_t>(both & 0xFFFFFFFFu), static_cast<int32_t>(both >> 32)};
}

OwnedText CommandArgs::Text(int index) const { return CopyTextArg(At(index)); }

OwnedBytes CommandArgs::Bytes(int index) const { return CopyBytesArg(At(index)); }

// The same block moves from the plain deleter to the wiping one, so this step leaves no second
// copy of the secret.
SecretText CommandArgs::Secret(int index) const { return SecretText(CopyTextArg(At(index)).release()); }

// ---- CommandResult -------------------------------------------------------------------

void CommandResult::SetFloat(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  StoreResult32(result_, bits);
}

void CommandResult::SetDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  StoreResult64(result_, bits);
}

void CommandResult::SetPointer(void* block) { StoreResult32(result_, reinterpret_cast<uint32_t>(block)); }

void CommandResult::SetText(OwnedText text) {
  if (text == nullptr) text = NewText("");
  // Ownership is given up before the handover; otherwise `text` would free the host's block on
  // return.
  char* block = text.release();
  HandOverText(result_, &block);
}

void CommandResult::SetBytes(OwnedBytes bytes) {
  if (bytes == nullptr) bytes = NewByteSet(nullptr, 0);
  ByteSet* block = bytes.release();
  HandOverBytes(result_, &block);
}

void CommandResult::SetEmptyText() { SetText(nullptr); }

void CommandResult::SetEmptyBytes() { SetBytes(nullptr); }

void CommandResult::SetEmptyWideBytes() { SetBytes(NewByteSet(nullptr, 2)); }
