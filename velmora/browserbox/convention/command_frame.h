// How the host calls a command and how a command reads its arguments and hands
// over its result.
//
// The host calls a command's entry with the result record, the argument count and
// the first argument; the caller removes the three arguments. Arguments lie in the
// order of the command's declaration; an omitted optional one has value and type
// word 0. A command writes only the value part of its result, never its type word,
// and a text or byte-set result is always a new block, also when empty.
#pragma once

#include <cstdint>
#include <cstring>

#include "browserbox/convention/argument_value.h"
#include "browserbox/convention/byte_set.h"
#include "browserbox/convention/memory.h"

using CommandEntry = void(__cdecl*)(ArgumentValue* result, int32_t count, ArgumentValue* args);

// ---- Marshalling (indexes are 1-based) ----------------------------------------------
// Address of argument i; null when the array is null.
ArgumentValue* GetArg(ArgumentValue* args, int index);
// The first 4 bytes of the value (bool, int, float bits, subroutine, pointer).
uint32_t ReadArg32(const ArgumentValue* arg);
// All 8 bytes of the value (int64, double), bit for bit.
uint64_t ReadArg64(const ArgumentValue* arg);
// A copy of the text argument, NUL included; null when the text is null or empty.
OwnedText CopyTextArg(const ArgumentValue* arg);
// A copy of the byte-set argument; null when it is null or has length 0.
OwnedBytes CopyBytesArg(const ArgumentValue* arg);
void StoreResult32(ArgumentValue* result, uint32_t value);
void StoreResult64(ArgumentValue* result, uint64_t value);
// Moves the block into the result's value; the variable is left null and the
// block belongs to the host.
void HandOverText(ArgumentValue* result, char** text);
void HandOverBytes(ArgumentValue* result, ByteSet** bytes);
// Product of an array block's dimension sizes; 0 for a null array.
int32_t ArrayElementCount(const void* array);
// Address of an array block's first element (after its dimension words).
void* ArrayElements(const void* array);

// ---- The convenience frame ---------------------------------------------------------
// The browser-box argument: which unit of which form.
struct UnitArgument {
  int32_t formId;
  int32_t unitId;
};

// A read-only view of a command's arguments, 1-based as in the declarations.
class CommandArgs {
 public:
  explicit CommandArgs(ArgumentValue* args) : args_(args) {}

  ArgumentValue* At(int index) const { return GetArg(args_, index); }
  // Whether an optional argument was given (its type word is not 0).
  bool Given(int index) const;

  int32_t Int(int index) const;
  uint32_t Uint(int index) const;
  bool Bool(int index) const;
  int16_t Short(int index) const;
  int64_t Int64(int index) const;
  // Inline, so that the bits are copied rather than loaded into an x87 register,
  // which would quieten a signalling NaN.
  float Float(int index) const {
    uint32_t bits = ReadArg32(At(index));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  double Double(int index) const {
    uint64_t bits = ReadArg64(At(index));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  void* Pointer(int index) const;  // subroutine address or record pointer
  UnitArgument Unit(int index) const;

  // Owned copies; null for a null or empty value.
  OwnedText Text(int index) const;
  OwnedBytes Bytes(int index) const;
  // A copy that is wiped when released, for passwords.
  SecretText Secret(int index) const;

  // The caller's variable behind an array or record argument.
  template <typename T>
  T** Variable(int index) const {
    return reinterpret_cast<T**>(Pointer(index));
  }

 private:
  ArgumentValue* args_;
};

// The result record of a command. Text and byte sets become the host's.
class CommandResult {
 public:
  explicit CommandResult(ArgumentValue* result) : result_(result) {}

  void SetInt(int32_t value) { StoreResult32(result_, static_cast<uint32_t>(value)); }
  void SetUint(uint32_t value) { StoreResult32(result_, value); }
  void SetBool(bool value) { StoreResult32(result_, value ? 1 : 0); }
  void SetFloat(float value);
  void SetInt64(int64_t value) { StoreResult64(result_, static_cast<uint64_t>(value)); }
  void SetDouble(double value);
  void SetPointer(void* block);  // a record block that passes to the host

  // A null text becomes the empty text, a null byte set the empty byte set.
  void SetText(OwnedText text);
  void SetBytes(OwnedBytes bytes);
  void SetEmptyText();
  void SetEmptyBytes();       // dimension 1, length 0
  void SetEmptyWideBytes();   // dimension 1, length 2, one zero unit

 private:
  ArgumentValue* result_;
};

// Turns `void Body(const CommandArgs&, CommandResult&)` into a command entry:
//   CommandEntry entry = &RunCommand<LoadUrl>;
template <void (*Body)(const CommandArgs&, CommandResult&)>
void __cdecl RunCommand(ArgumentValue* result, int32_t, ArgumentValue* args) {
  CommandArgs in(args);
  CommandResult out(result);
  Body(in, out);
}
