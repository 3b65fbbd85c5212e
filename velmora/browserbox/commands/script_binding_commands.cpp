// Commands 1-3, 10 and 11: program subroutines published to script as global
// functions, getters and setters, and as objects and functions whose callbacks
// they answer. The forwarders are made once per process and kind, and kept.
#include <windows.h>

#include <cstring>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/commands/script_commands.h"
#include "browserbox/commands/script_objects.h"
#include "browserbox/convention/callback_thunk.h"
#include "browserbox/convention/engine_texts.h"

namespace script {
namespace {

// Commands 1-3 may come from any thread at once: the first of them makes the
// forwarder under the lock, and every other one gets that same forwarder.
SRWLOCK g_makeLock = SRWLOCK_INIT;

struct Forwarder {
  CallbackThunk* thunk;
  const void* target;
  int words;

  template <typename Callback>
  Callback Get() {
    AcquireSRWLockExclusive(&g_makeLock);
    if (thunk == nullptr) thunk = MakeCallbackThunk(target, words);
    CallbackThunk* made = thunk;
    ReleaseSRWLockExclusive(&g_makeLock);
    return ThunkAs<Callback>(made);
  }
};

// One forwarder per binding command, all to the one dispatcher.
Forwarder g_bindFunction = {nullptr, reinterpret_cast<const void*>(&JsBindDispatcher), kDispatcherWords};
Forwarder g_bindGetter = {nullptr, reinterpret_cast<const void*>(&JsBindDispatcher), kDispatcherWords};
Forwarder g_bindSetter = {nullptr, reinterpret_cast<const void*>(&JsBindDispatcher), kDispatcherWords};
// Shared by every "Object" block.
Forwarder g_objectGet = {nullptr, reinterpret_cast<const void*>(&OnJsObjectGet), kObjectGetWords};
Forwarder g_objectSet = {nullptr, reinterpret_cast<const void*>(&OnJsObjectSet), kObjectSetWords};
Forwarder g_objectFinalize = {nullptr, reinterpret_cast<const void*>(&OnJsDataFinalize), kFinalizeWords};
// Shared by every "Function" block.
Forwarder g_functionCall = {nullptr, reinterpret_cast<const void*>(&OnJsFunctionCall), kFunctionCallWords};
Forwarder g_functionFinalize = {nullptr, reinterpret_cast<const void*>(&OnJsDataFinalize), kFinalizeWords};

jsExecState ExecStateArg(const CommandArgs& in) { return reinterpret_cast<jsExecState>(in.Uint(1)); }

// A zero-filled block whose type name is `typeName`; null when the heap refuses.
JsObjectBlock* NewBlock(const char* typeName, size_t length) {
  auto block = static_cast<JsObjectBlock*>(HeapAllocZeroed(sizeof(JsObjectBlock)));
  if (block != nullptr) std::memcpy(block->engine.typeName, typeName, length);
  return block;
}

}  // namespace

// The engine takes names as UTF-8; an ASCII name is the same either way.
void BindFunction(const CommandArgs& in, CommandResult&) {
  OwnedText name = in.Text(1);
  engine_text::Utf8 utf8Name(name.get());
  engine::wkeJsBindFunction(utf8Name.get(), g_bindFunction.Get<wkeJsNativeFunction>(), in.Pointer(2), in.Uint(3));
}

void BindGetter(const CommandArgs& in, CommandResult&) {
  OwnedText name = in.Text(1);
  engine_text::Utf8 utf8Name(name.get());
  engine::wkeJsBindGetter(utf8Name.get(), g_bindGetter.Get<wkeJsNativeFunction>(), in.Pointer(2));
}

void BindSetter(const CommandArgs& in, CommandResult&) {
  OwnedText name = in.Text(1);
  engine_text::Utf8 utf8Name(name.get());
  engine::wkeJsBindSetter(utf8Name.get(), g_bindSetter.Get<wkeJsNativeFunction>(), in.Pointer(2));
}

// Without a block there is no object: the program gets the undefined value.
void MakeObject(const CommandArgs& in, CommandResult& out) {
  JsObjectBlock* block = NewBlock(kObjectTypeName, sizeof kObjectTypeName - 1);
  if (block == nullptr) {
    out.SetInt64(engine::jsUndefined());
    return;
  }
  block->engine.propertyGet = g_objectGet.Get<jsGetPropertyCallback>();
  block->engine.propertySet = g_objectSet.Get<jsSetPropertyCallback>();
  block->engine.finalize = g_objectFinalize.Get<jsFinalizeCallback>();
  block->subroutines[kReadSlot] = in.Uint(2);
  block->subroutines[kWriteSlot] = in.Uint(3);
  block->subroutines[kReleaseSlot] = in.Uint(4);
  out.SetInt64(engine::jsObject(ExecStateArg(in), &block->engine));
}

void MakeFunction(const CommandArgs& in, CommandResult& out) {
  JsObjectBlock* block = NewBlock(kFunctionTypeName, sizeof kFunctionTypeName - 1);
  if (block == nullptr) {
    out.SetInt64(engine::jsUndefined());
    return;
  }
  block->engine.finalize = g_functionFinalize.Get<jsFinalizeCallback>();
  block->engine.callAsFunction = g_functionCall.Get<jsCallAsFunctionCallback>();
  block->subroutines[kCallSlot] = in.Uint(2);
  out.SetInt64(engine::jsFunction(ExecStateArg(in), &block->engine));
}

}  // namespace script
