#include "browserbox/commands/script_objects.h"

#include <cstring>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/convention/memory.h"
#include "browserbox/convention/text_codec.h"

namespace {

// The type name ends at the first zero byte and must match whole.
bool HasTypeName(const jsData* block, const char* expected) {
  return std::strncmp(block->typeName, expected, sizeof block->typeName) == 0;
}

// The program block of an object that the engine holds, when it is of the kind
// asked for; null otherwise.
const JsObjectBlock* BlockOf(jsExecState es, jsValue object, const char* typeName) {
  jsData* data = engine::jsGetData(es, object);
  if (data == nullptr || !HasTypeName(data, typeName)) return nullptr;
  return reinterpret_cast<const JsObjectBlock*>(data);
}

template <typename Subroutine>
Subroutine SubroutineAt(const JsObjectBlock* block, JsObjectSlot slot) {
  return reinterpret_cast<Subroutine>(block->subroutines[slot]);
}

}  // namespace

jsValue __stdcall JsBindDispatcher(jsExecState es, void* subroutine) {
  if (subroutine == nullptr) return engine::jsUndefined();
  return reinterpret_cast<BoundSubroutine>(subroutine)(es);
}

// The engine's property names are UTF-8; the program reads GBK text.
jsValue __stdcall OnJsObjectGet(jsExecState es, jsValue object, const char* name) {
  const JsObjectBlock* block = BlockOf(es, object, kObjectTypeName);
  auto read = block ? SubroutineAt<PropertyReadSubroutine>(block, kReadSlot) : nullptr;
  if (read == nullptr) return engine::jsUndefined();
  OwnedText gbkName = Utf8PtrToGbk(name);
  return read(es, gbkName.get());
}

bool __stdcall OnJsObjectSet(jsExecState es, jsValue object, const char* name, jsValue value) {
  const JsObjectBlock* block = BlockOf(es, object, kObjectTypeName);
  auto write = block ? SubroutineAt<PropertyWriteSubroutine>(block, kWriteSlot) : nullptr;
  if (write == nullptr) return false;
  OwnedText gbkName = Utf8PtrToGbk(name);
  return write(es, gbkName.get(), value) != 0;
}

void __stdcall OnJsDataFinalize(jsData* data) {
  if (data == nullptr) return;
  auto block = reinterpret_cast<JsObjectBlock*>(data);
  if (HasTypeName(data, kObjectTypeName)) {
    auto release = SubroutineAt<ReleaseSubroutine>(block, kReleaseSlot);
    if (release != nullptr) release();
  }
  HeapFreeBlock(block);
}

// The program reads the call's arguments through the exec state, not the array.
jsValue __stdcall OnJsFunctionCall(jsExecState es, jsValue function, jsValue*, int argumentCount) {
  const JsObjectBlock* block = BlockOf(es, function, kFunctionTypeName);
  auto call = block ? SubroutineAt<CallSubroutine>(block, kCallSlot) : nullptr;
  if (call == nullptr) return engine::jsUndefined();
  return call(es, argumentCount);
}
