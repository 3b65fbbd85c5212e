// Commands 18, 20, 21, 32-42, 55, 56 and 65-68: properties, elements, keys and
// globals of script objects, calls of script functions, exceptions and garbage
// collection. Property names go to the engine as UTF-8, except command 42's; keys
// and exception texts come back from UTF-8 as GBK.
#include <cstring>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/commands/script_commands.h"
#include "browserbox/convention/engine_texts.h"
#include "browserbox/convention/host_records.h"

namespace script {
namespace {

using namespace engine_text;

jsExecState Es(const CommandArgs& in) { return reinterpret_cast<jsExecState>(in.Uint(1)); }

// A host array of texts: {int32 dimension count, sizes, text addresses}.
using HostTextArray = int32_t;

void FreeTextArray(HostTextArray* array) {
  if (array == nullptr) return;
  auto texts = static_cast<char**>(ArrayElements(array));
  for (int32_t i = 0, count = ArrayElementCount(array); i < count; ++i) FreeBlock(texts[i]);
  FreeBlock(array);
}

// A one-dimensional array of `count` text slots, all null.
HostTextArray* NewTextArray(uint32_t count) {
  auto array = static_cast<HostTextArray*>(AllocZeroed(2 * sizeof(int32_t) + count * sizeof(char*)));
  array[0] = 1;
  array[1] = static_cast<int32_t>(count);
  return array;
}

// The script values of a host int64 array, back to back, and how many.
struct ValueList {
  jsValue* first;
  int count;
};
ValueList ValuesOf(void** variable) {
  void* array = variable != nullptr ? *variable : nullptr;
  return ValueList{static_cast<jsValue*>(ArrayElements(array)), ArrayElementCount(array)};
}

}  // namespace

void GetWebView(const CommandArgs& in, CommandResult& out) {
  out.SetUint(reinterpret_cast<uint32_t>(engine::jsGetWebView(Es(in))));
}

void GetGlobal(const CommandArgs& in, CommandResult& out) {
  OwnedText name = in.Text(2);
  Utf8 utf8Name(name.get());
  out.SetInt64(engine::jsGetGlobal(Es(in), utf8Name.get()));
}

void Get(const CommandArgs& in, CommandResult& out) {
  OwnedText name = in.Text(3);
  Utf8 utf8Name(name.get());
  out.SetInt64(engine::jsGet(Es(in), in.Int64(2), utf8Name.get()));
}

void GetData(const CommandArgs& in, CommandResult& out) {
  out.SetUint(reinterpret_cast<uint32_t>(engine::jsGetData(Es(in), in.Int64(2))));
}

// A new "WKE内存缓冲区"; all zero when the value has no buffer.
void GetArrayBuffer(const CommandArgs& in, CommandResult& out) {
  auto record = static_cast<HostMemBuf*>(AllocZeroed(sizeof(HostMemBuf)));
  if (const wkeMemBuf* buffer = engine::jsGetArrayBuffer(Es(in), in.Int64(2))) {
    record->size = buffer->size;
    record->data = reinterpret_cast<int32_t>(buffer->data);
    record->length = buffer->length;
  }
  out.SetPointer(record);
}

// The caller's array is emptied first, then holds each key as GBK text.
void GetKeys(const CommandArgs& in, CommandResult& out) {
  HostTextArray** variable = in.Variable<HostTextArray>(3);
  const jsKeys* keys = engine::jsGetKeys(Es(in), in.Int64(2));
  uint32_t count = keys != nullptr ? keys->length : 0;
  HostTextArray* array = NewTextArray(count);
  auto texts = reinterpret_cast<char**>(array + 2);
  for (uint32_t i = 0; i < count; ++i) texts[i] = FromUtf8(keys->keys ? keys->keys[i] : nullptr).release();
  if (variable != nullptr) {
    FreeTextArray(*variable);
    *variable = array;
  } else {
    FreeTextArray(array);
  }
  out.SetUint(count);
}

void GetAt(const CommandArgs& in, CommandResult& out) {
  out.SetInt64(engine::jsGetAt(Es(in), in.Int64(2), in.Int(3)));
}

void GetLength(const CommandArgs& in, CommandResult& out) { out.SetInt(engine::jsGetLength(Es(in), in.Int64(2))); }

// A new "JS异常信息" with the engine's UTF-8 texts as GBK; empty texts and zeros
// when nothing was thrown.
void GetLastError(const CommandArgs& in, CommandResult& out) {
  auto record = static_cast<HostExceptionInfo*>(AllocZeroed(sizeof(HostExceptionInfo)));
  const jsExceptionInfo* info = engine::jsGetLastErrorIfException(Es(in));
  record->message = FromUtf8(info ? info->message : nullptr).release();
  record->sourceLine = FromUtf8(info ? info->sourceLine : nullptr).release();
  record->scriptResourceName = FromUtf8(info ? info->scriptResourceName : nullptr).release();
  if (info != nullptr) {
    record->lineNumber = info->lineNumber;
    record->startPosition = info->startPosition;
    record->endPosition = info->endPosition;
    record->startColumn = info->startColumn;
    record->endColumn = info->endColumn;
  }
  record->callstack = FromUtf8(info ? info->callstackString : nullptr).release();
  out.SetPointer(record);
}

void GlobalObject(const CommandArgs& in, CommandResult& out) { out.SetInt64(engine::jsGlobalObject(Es(in))); }

void DeleteObjectProp(const CommandArgs& in, CommandResult&) {
  OwnedText name = in.Text(3);
  engine::jsDeleteObjectProp(Es(in), in.Int64(2), Unchanged(name.get()));
}

void SetGlobal(const CommandArgs& in, CommandResult&) {
  OwnedText name = in.Text(2);
  Utf8 utf8Name(name.get());
  engine::jsSetGlobal(Es(in), utf8Name.get(), in.Int64(3));
}

void Set(const CommandArgs& in, CommandResult&) {
  OwnedText name = in.Text(3);
  Utf8 utf8Name(name.get());
  engine::jsSet(Es(in), in.Int64(2), utf8Name.get(), in.Int64(4));
}

void SetAt(const CommandArgs& in, CommandResult&) { engine::jsSetAt(Es(in), in.Int64(2), in.Int(3), in.Int64(4)); }

void SetLength(const CommandArgs& in, CommandResult&) { engine::jsSetLength(Es(in), in.Int64(2), in.Int(3)); }

void CollectGarbage(const CommandArgs&, CommandResult&) { engine::jsGC(); }

void ThrowException(const CommandArgs& in, CommandResult& out) {
  OwnedText text = in.Text(2);
  Utf8 utf8Text(text.get());
  out.SetInt64(engine::jsThrowException(Es(in), utf8Text.get()));
}

void ThrowExceptionUtf8(const CommandArgs& in, CommandResult& out) {
  OwnedText text = in.Text(2);
  out.SetInt64(engine::jsThrowException(Es(in), Unchanged(text.get())));
}

void Call(const CommandArgs& in, CommandResult& out) {
  ValueList args = ValuesOf(in.Variable<void>(4));
  out.SetInt64(engine::jsCall(Es(in), in.Int64(2), in.Int64(3), args.first, args.count));
}

void CallGlobal(const CommandArgs& in, CommandResult& out) {
  ValueList args = ValuesOf(in.Variable<void>(3));
  out.SetInt64(engine::jsCallGlobal(Es(in), in.Int64(2), args.first, args.count));
}

}  // namespace script
