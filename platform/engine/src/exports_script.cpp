// Script: bindings by name, values behind 64-bit handles, exec states with their
// call frames and last exception, and running script in a view.
#include "call_log.h"
#include "exports.h"
#include "script_eval.h"
#include "script_values.h"
#include "text.h"
#include "view.h"
#include "witness.h"

namespace {

// Runs one engine call on an exec state: an exception it raises outside any running
// script becomes the state's last exception. A call that runs script (jsCall) starts
// with a clean record, as a script run does; property access keeps the record.
template <typename Work>
jsValue Guarded(ExecState* es, Work work, bool runsScript = false) {
  // The depth is read before it is raised, so only the outermost call sees zero. A call nested
  // inside a native callback leaves hasException alone and leaves a pending throw for the code
  // around it to handle.
  bool outer = es->depth == 0;
  if (outer && runsScript) es->hasException = false;
  es->depth++;
  jsValue result = work();
  es->depth--;
  // The pending throw is consumed here: it is recorded, the flag is cleared and the result is
  // replaced, so the caller gets undefined rather than a half-made value. Leaving throwing set
  // would make the next outermost call record the same exception again.
  if (outer && es->throwing) {
    RecordException(es, es->thrown, std::string(), std::wstring());
    es->throwing = false;
    result = UndefinedValue();
  }
  return result;
}

// Replaces a handle that Find does not know with undefined. Callers use it before storing a value
// or passing it into a call, so a stale handle does not get into objects, globals or argument
// lists.
jsValue ValueOr(jsValue v) { return Find(v) ? v : UndefinedValue(); }

// Shared tail of wkeRunJS and wkeRunJSW. The caller passes its own __func__ as function, so
// ArgView is given the name of the export and not of this helper. The view's URL goes along as the
// script's source.
jsValue RunInView(wkeWebView view, const std::wstring& script, const char* function) {
  View* v = ArgView(view, function);
  return v ? RunScript(v->exec, script, v->url) : UndefinedValue();
}

}  // namespace

// ---- Bindings (process-wide, by the name's bytes)
ENGINE_EXPORT void __cdecl wkeJsBindFunction(const char* name, wkeJsNativeFunction fn, void* param,
                                             unsigned int argCount) {
  // The name is held in a local string because both the log line and the binding need it.
  std::string bound = ArgUtf8(name, __func__);
  Record("wkeJsBindFunction(%s, %u)", bound.c_str(), argCount);
  BindFunction(bound, fn, param, argCount);
}

ENGINE_EXPORT void __cdecl wkeJsBindGetter(const char* name, wkeJsNativeFunction fn, void* param) {
  std::string bound = ArgUtf8(name, __func__);
  Record("wkeJsBindGetter(%s)", bound.c_str());
  BindGetter(bound, fn, param);
}

ENGINE_EXPORT void __cdecl wkeJsBindSetter(const char* name, wkeJsNativeFunction fn, void* param) {
  std::string bound = ArgUtf8(name, __func__);
  Record("wkeJsBindSetter(%s)", bound.c_str());
  BindSetter(bound, fn, param);
}

// ---- Running script
ENGINE_EXPORT jsValue __cdecl wkeRunJSW(wkeWebView view, const wchar_t* script) {
  std::wstring text = ArgWide(script, __func__);
  // UTF-8 is made for the log only; the script itself runs from the wide text.
  Record("wkeRunJSW(%s, %s)", ViewName(view).c_str(), ToUtf8(text).c_str());
  return RunInView(view, text, __func__);
}

ENGINE_EXPORT jsValue __cdecl wkeRunJS(wkeWebView view, const char* script) {
  std::string text = ArgUtf8(script, __func__);
  Record("wkeRunJS(%s, %s)", ViewName(view).c_str(), text.c_str());
  return RunInView(view, FromUtf8(text), __func__);
}

ENGINE_EXPORT jsValue __cdecl wkeRunJsByFrame(wkeWebView view, wkeWebFrameHandle frame, const char* script,
                                              BoolByte isInClosure) {
  std::string text = ArgUtf8(script, __func__);
  Record("wkeRunJsByFrame(%s, %s, %d)", ViewName(view).c_str(), text.c_str(), (int)isInClosure);
  View* v = ArgView(view, __func__);
  // A frame handle is the address of the view's mainFrame member, so a plain pointer comparison
  // decides. With another frame, or null, the script is not run and the answer is undefined.
  if (!v || frame != &v->mainFrame) return UndefinedValue();
  return RunScript(v->exec, FromUtf8(text), v->url);
}

ENGINE_EXPORT jsExecState __cdecl wkeGlobalExec(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // The state stays the view's own. The functions that take it back look it up with FindExecState
  // before they use it.
  return v ? v->exec : nullptr;
}

ENGINE_EXPORT jsExecState __cdecl wkeGetGlobalExecByFrame(wkeWebView view, wkeWebFrameHandle frame) {
  View* v = ArgView(view, __func__);
  return v && frame == &v->mainFrame ? v->exec : nullptr;
}

ENGINE_EXPORT jsValue __cdecl jsEvalW(jsExecState es, const wchar_t* str) {
  ExecState* s = FindExecState(es);
  // Only an exec state is given here, so the script runs without a source address, where the
  // view-based calls pass the view's URL.
  return s ? RunScript(s, ArgWide(str, __func__), std::string()) : UndefinedValue();
}

ENGINE_EXPORT BoolWord __cdecl jsIsValidExecState(jsExecState es) { return Answer(FindExecState(es) != nullptr); }

// Validity depends on the value handle alone; the exec state plays no part in the lookup.
ENGINE_EXPORT BoolWord __cdecl jsIsJsValueValid(jsExecState es, jsValue v) { return Answer(Find(v) != nullptr); }

ENGINE_EXPORT wkeWebView __cdecl jsGetWebView(jsExecState es) {
  ExecState* s = FindExecState(es);
  // A known state may have no view attached, so both the state and its view pointer are tested
  // before a handle is made.
  return s && s->view ? HandleOf(s->view) : nullptr;
}

// ---- The arguments of the call being answered
ENGINE_EXPORT int __cdecl jsArgCount(jsExecState es) {
  ExecState* s = FindExecState(es);
  // The last frame belongs to the innermost call, so a native function called from another one
  // sees its own arguments. Outside a call there is no frame and the count is 0.
  return s && !s->frames.empty() ? (int)s->frames.back().args.size() : 0;
}

ENGINE_EXPORT jsValue __cdecl jsArg(jsExecState es, int argIdx) {
  ExecState* s = FindExecState(es);
  // The frame test must come before back(), which is undefined on an empty vector. With two
  // arguments, indexes 0 and 1 are answered, while -1 and 2 give undefined, as a missing argument
  // does in script.
  if (!s || s->frames.empty() || argIdx < 0 || argIdx >= (int)s->frames.back().args.size()) return UndefinedValue();
  return s->frames.back().args[(size_t)argIdx];
}

// Going through jsArg gives an index out of range the type of undefined, with no second range
// check.
ENGINE_EXPORT jsType __cdecl jsArgType(jsExecState es, int argIdx) { return TypeOf(jsArg(es, argIdx)); }

// ---- Making values
ENGINE_EXPORT jsValue __cdecl jsUndefined() { return UndefinedValue(); }
ENGINE_EXPORT jsValue __cdecl jsNull() { return NullValue(); }
ENGINE_EXPORT jsValue __cdecl jsTrue() { return BoolValue(true); }
ENGINE_EXPORT jsValue __cdecl jsFalse() { return BoolValue(false); }
// Any nonzero byte counts as true, so 2 and 255 give the same value as 1.
ENGINE_EXPORT jsValue __cdecl jsBoolean(BoolByte b) { return BoolValue(b != 0); }
ENGINE_EXPORT jsValue __cdecl jsInt(int n) { return IntValue(n); }
// Widening keeps the float's own rounding: 0.1f becomes about 0.10000000149, not the double 0.1.
ENGINE_EXPORT jsValue __cdecl jsFloat(float f) { return DoubleValue((double)f); }
ENGINE_EXPORT jsValue __cdecl jsDouble(double d) { return DoubleValue(d); }
ENGINE_EXPORT jsValue __cdecl jsStringW(jsExecState es, const wchar_t* str) { return StringValue(ArgWide(str, __func__)); }
ENGINE_EXPORT jsValue __cdecl jsEmptyObject(jsExecState es) { return ObjectValue(); }
ENGINE_EXPORT jsValue __cdecl jsEmptyArray(jsExecState es) { return ArrayValue(); }

ENGINE_EXPORT jsValue __cdecl jsArrayBuffer(jsExecState es, const char* buffer, size_t size) {
  jsValue v = ObjectValue();
  Value* value = Find(v);
  // The value starts as a plain object and only its kind is changed, so it gets its handle the way
  // other objects do. jsGetArrayBuffer accepts this kind alone.
  value->kind = ValueKind::kArrayBuffer;
  // The bytes are copied, so the caller may release its buffer on return. A null buffer or zero
  // size leaves the value empty, and jsGetArrayBuffer then reports a null pointer with length 0.
  if (buffer && size) value->bytes.assign(buffer, size);
  return v;
}

// The program's block stays the program's; the engine calls its finalize callback
// when jsGC (or wkeGC) finds the object unreachable.
ENGINE_EXPORT jsValue __cdecl jsObject(jsExecState es, jsData* data) {
  jsValue v = ObjectValue();
  Find(v)->data = data;
  return v;
}

ENGINE_EXPORT jsValue __cdecl jsFunction(jsExecState es, jsData* data) {
  jsValue v = ObjectValue();
  Value* value = Find(v);
  // With this kind the value no longer passes jsIsObject, which accepts plain objects, arrays and
  // array buffers.
  value->kind = ValueKind::kFunction;
  value->data = data;
  return v;
}

ENGINE_EXPORT jsData* __cdecl jsGetData(jsExecState es, jsValue object) {
  Value* v = Find(object);
  // After finalization the program may already have freed its block, so the pointer is withheld
  // although the value itself can still be found.
  return v && !v->finalized ? v->data : nullptr;
}

ENGINE_EXPORT jsValue __cdecl jsGlobalObject(jsExecState es) {
  ExecState* s = FindExecState(es);
  return s ? s->global : UndefinedValue();
}

// ---- Converting values
ENGINE_EXPORT BoolWord __cdecl jsToBoolean(jsExecState es, jsValue v) { return Answer(ToBoolean(v)); }
ENGINE_EXPORT double __cdecl jsToDouble(jsExecState es, jsValue v) { return ToNumber(v); }
ENGINE_EXPORT float __cdecl jsToFloat(jsExecState es, jsValue v) { return (float)ToNumber(v); }
ENGINE_EXPORT int __cdecl jsToInt(jsExecState es, jsValue v) { return ToInt32(v); }

ENGINE_EXPORT const wchar_t* __cdecl jsToStringW(jsExecState es, jsValue v) {
  // The returned pointer refers to this one buffer, shared by all states: it holds until the next
  // jsToStringW call, so a caller that needs two texts must copy the first.
  static std::wstring text;
  text = ToText(v);
  return text.c_str();
}

ENGINE_EXPORT const wchar_t* __cdecl jsToTempStringW(jsExecState es, jsValue v) {
  // This buffer is separate from the one in jsToStringW, so a text from either function survives a
  // call to the other.
  static std::wstring text;
  text = ToText(v);
  return text.c_str();
}

// ---- Testing values
ENGINE_EXPORT jsType __cdecl jsTypeOf(jsValue v) { return TypeOf(v); }
ENGINE_EXPORT BoolWord __cdecl jsIsNumber(jsValue v) { return Answer(TypeOf(v) == JSTYPE_NUMBER); }
ENGINE_EXPORT BoolWord __cdecl jsIsString(jsValue v) { return Answer(TypeOf(v) == JSTYPE_STRING); }
ENGINE_EXPORT BoolWord __cdecl jsIsBoolean(jsValue v) { return Answer(TypeOf(v) == JSTYPE_BOOLEAN); }
ENGINE_EXPORT BoolWord __cdecl jsIsFunction(jsValue v) { return Answer(TypeOf(v) == JSTYPE_FUNCTION); }
ENGINE_EXPORT BoolWord __cdecl jsIsUndefined(jsValue v) { return Answer(TypeOf(v) == JSTYPE_UNDEFINED); }
ENGINE_EXPORT BoolWord __cdecl jsIsNull(jsValue v) { return Answer(KindOf(v) == ValueKind::kNull); }
ENGINE_EXPORT BoolWord __cdecl jsIsArray(jsValue v) { return Answer(KindOf(v) == ValueKind::kArray); }
// Null and functions answer false here, unlike script, where typeof null is "object" and a
// function is an object too.
ENGINE_EXPORT BoolWord __cdecl jsIsObject(jsValue v) {
  ValueKind k = KindOf(v);
  return Answer(k == ValueKind::kObject || k == ValueKind::kArray || k == ValueKind::kArrayBuffer);
}
// Tests for a stored boolean without converting. The number 1 answers false here and in jsIsFalse,
// as does an unknown handle; jsToBoolean is the call that converts.
ENGINE_EXPORT BoolWord __cdecl jsIsTrue(jsValue v) {
  Value* value = Find(v);
  return Answer(value && value->kind == ValueKind::kBool && value->boolean);
}
ENGINE_EXPORT BoolWord __cdecl jsIsFalse(jsValue v) {
  Value* value = Find(v);
  return Answer(value && value->kind == ValueKind::kBool && !value->boolean);
}

// ---- Properties, elements and globals
ENGINE_EXPORT jsValue __cdecl jsGet(jsExecState es, jsValue object, const char* prop) {
  std::string name = ArgUtf8(prop, __func__);
  ExecState* s = FindExecState(es);
  // The lambda may capture locals by reference because Guarded runs it before returning and does
  // not keep it.
  return s ? Guarded(s, [&] { return GetProperty(s, object, name); }) : UndefinedValue();
}

ENGINE_EXPORT void __cdecl jsSet(jsExecState es, jsValue object, const char* prop, jsValue v) {
  std::string name = ArgUtf8(prop, __func__);
  ExecState* s = FindExecState(es);
  if (s) Guarded(s, [&] {
      // An unknown handle is stored as undefined, so the property is still written. The lambda
      // returns a value only because Guarded needs one.
      SetProperty(s, object, name, ValueOr(v));
      return UndefinedValue();
    });
}

ENGINE_EXPORT jsValue __cdecl jsGetAt(jsExecState es, jsValue object, int index) {
  ExecState* s = FindExecState(es);
  // Elements are read as properties named by the decimal index, so 3 looks up "3". A negative
  // index is not refused: -1 looks up the name "-1".
  return s ? Guarded(s, [&] { return GetProperty(s, object, std::to_string(index)); }) : UndefinedValue();
}

ENGINE_EXPORT void __cdecl jsSetAt(jsExecState es, jsValue object, int index, jsValue v) {
  ExecState* s = FindExecState(es);
  // A negative index is dropped before the name is built; otherwise -1 would create a property
  // called "-1" instead of an element.
  if (s && index >= 0) Guarded(s, [&] {
      SetProperty(s, object, std::to_string(index), ValueOr(v));
      return UndefinedValue();
    });
}

ENGINE_EXPORT int __cdecl jsGetLength(jsExecState es, jsValue object) {
  ExecState* s = FindExecState(es);
  // The conversion works on what Guarded returns, so when reading the length throws, the exception
  // is already recorded and undefined is what gets converted.
  return s ? ToInt32(Guarded(s, [&] { return GetProperty(s, object, "length"); })) : 0;
}

ENGINE_EXPORT void __cdecl jsSetLength(jsExecState es, jsValue object, int length) {
  ExecState* s = FindExecState(es);
  if (s) Guarded(s, [&] {
      SetProperty(s, object, "length", IntValue(length));
      return UndefinedValue();
    });
}

ENGINE_EXPORT jsValue __cdecl jsGetGlobal(jsExecState es, const char* prop) {
  std::string name = ArgUtf8(prop, __func__);
  ExecState* s = FindExecState(es);
  return s ? Guarded(s, [&] { return GetGlobal(s, name); }) : UndefinedValue();
}

ENGINE_EXPORT void __cdecl jsSetGlobal(jsExecState es, const char* prop, jsValue v) {
  std::string name = ArgUtf8(prop, __func__);
  ExecState* s = FindExecState(es);
  if (s) Guarded(s, [&] {
      SetGlobal(s, name, ValueOr(v));
      return UndefinedValue();
    });
}

ENGINE_EXPORT void __cdecl jsDeleteObjectProp(jsExecState es, jsValue object, const char* prop) {
  std::string name = ArgUtf8(prop, __func__);
  // Deletion works on the object handle alone, so it goes ahead without an exec state and does not
  // touch the state's exception record.
  DeleteProperty(object, name);
}

ENGINE_EXPORT jsKeys* __cdecl jsGetKeys(jsExecState es, jsValue object) {
  // The three statics form a chain: keys points into pointers, and pointers into the texts owned
  // by names. They are rebuilt in that order, and the next jsGetKeys call invalidates the earlier
  // result.
  static std::vector<std::string> names;
  static std::vector<const char*> pointers;
  static jsKeys keys;
  Value* v = Find(object);
  // Functions, array buffers and primitive values give null. An object without keys gives a valid
  // result with length 0 and a null array, so callers can tell the two apart.
  if (!v || (v->kind != ValueKind::kObject && v->kind != ValueKind::kArray)) return nullptr;
  names = KeysOf(object);
  pointers.clear();
  // Pointers are taken only once names is complete, because a string moved by a growing vector may
  // take its characters to a new address.
  for (const std::string& n : names) pointers.push_back(n.c_str());
  keys.length = (unsigned)pointers.size();
  keys.keys = pointers.empty() ? nullptr : pointers.data();
  return &keys;
}

ENGINE_EXPORT wkeMemBuf* __cdecl jsGetArrayBuffer(jsExecState es, jsValue object) {
  Value* v = Find(object);
  if (!v || v->kind != ValueKind::kArrayBuffer) return nullptr;
  // size is the size of the structure, while length counts the bytes: a buffer of 3 bytes reports
  // sizeof(wkeMemBuf) and 3.
  v->buffer.size = (int)sizeof(wkeMemBuf);
  // The pointer leads into the value's own storage, so writes through it change the script's
  // buffer. It must not be used after the value is gone.
  v->buffer.data = v->bytes.empty() ? nullptr : &v->bytes[0];
  v->buffer.length = (int)v->bytes.size();
  return &v->buffer;
}

// ---- Calls, exceptions, collection
ENGINE_EXPORT jsValue __cdecl jsCall(jsExecState es, jsValue func, jsValue thisObject, jsValue* args, int argCount) {
  ExecState* s = FindExecState(es);
  if (!s) return UndefinedValue();
  std::vector<jsValue> list;
  // An unknown handle becomes undefined instead of being skipped, so positions hold: three
  // arguments with a stale second one still arrive as three. A null args gives an empty list
  // whatever argCount says.
  for (int i = 0; args && i < argCount; i++) list.push_back(ValueOr(args[i]));
  // The final true clears hasException when this is the outermost call, so a later
  // jsGetLastErrorIfException tells about this call and not an earlier one.
  return Guarded(s, [&] { return CallValue(s, func, ValueOr(thisObject), list); }, true);
}

ENGINE_EXPORT jsValue __cdecl jsCallGlobal(jsExecState es, jsValue func, jsValue* args, int argCount) {
  ExecState* s = FindExecState(es);
  // The state is checked here as well as in jsCall because its global object is read first, to
  // serve as this.
  return s ? jsCall(es, func, s->global, args, argCount) : UndefinedValue();
}

// Throws an Error with the message; outside a running script it becomes the
// state's last exception at once.
ENGINE_EXPORT jsValue __cdecl jsThrowException(jsExecState es, const char* utf8) {
  ExecState* s = FindExecState(es);
  if (!s) return UndefinedValue();
  jsValue error = ErrorValue(L"Error", FromUtf8(ArgUtf8(utf8, __func__)));
  // A depth above zero means a run or guarded call is in progress, so the exception is left to it.
  // At depth zero nothing would pick up a pending throw, hence the direct record.
  if (s->depth > 0) {
    Throw(s, error);
  } else {
    RecordException(s, error, std::string(), std::wstring());
  }
  return UndefinedValue();
}

ENGINE_EXPORT jsExceptionInfo* __cdecl jsGetLastErrorIfException(jsExecState es) {
  ExecState* s = FindExecState(es);
  // Reading does not clear the record, so repeated calls return the same pointer into the state
  // until a new run or jsCall starts clean.
  return s && s->hasException ? &s->info : nullptr;
}

ENGINE_EXPORT void __cdecl jsGC() {
  Record("jsGC()");
  CollectGarbage();
}
