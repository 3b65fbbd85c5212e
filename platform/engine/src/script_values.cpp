#include "script_values.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

#include "script_builtins.h"
#include "text.h"
#include "witness.h"

namespace {

// A handle is this tag in the high word and the value's index in the low word, so
// that a handle the engine never made is recognised.
const uint32_t kTag = 0x53544E44;
// Slots that Values() fills at the start, in this order, so that these constants always have the
// same handles.
enum FixedIndex { kUndefinedIndex, kNullIndex, kTrueIndex, kFalseIndex, kFixedCount };

// A deque is needed because adding at its end leaves references to existing elements valid. Code
// here holds a Value pointer while it creates more values, which a vector could break.
std::deque<Value>& Values() {
  static std::deque<Value> values = [] {
    std::deque<Value> v(kFixedCount);
    v[kNullIndex].kind = ValueKind::kNull;
    v[kTrueIndex].kind = ValueKind::kBool;
    v[kTrueIndex].boolean = true;
    v[kFalseIndex].kind = ValueKind::kBool;
    return v;
  }();
  return values;
}

// Index 5 becomes 0x53544E4400000005; Find undoes this.
jsValue HandleAt(size_t index) { return (jsValue)(((uint64_t)kTag << 32) | index); }

jsValue Add(Value value) {
  Values().push_back(std::move(value));
  return HandleAt(Values().size() - 1);
}

struct Binding {
  wkeJsNativeFunction fn = nullptr;
  void* param = nullptr;
  unsigned argCount = 0;
  jsValue function = 0;  // the script function made for a bound function
};
// Bindings come from any thread (the engine keeps them for the whole process), so
// their tables are used under one lock; the natives are called outside it.
std::mutex& BindingLock() {
  static std::mutex lock;
  return lock;
}
std::map<std::string, Binding>& Functions() {
  static std::map<std::string, Binding> m;
  return m;
}
std::map<std::string, Binding>& Getters() {
  static std::map<std::string, Binding> m;
  return m;
}
std::map<std::string, Binding>& Setters() {
  static std::map<std::string, Binding> m;
  return m;
}

// Holds the states that are still in use. It decides which handles FindExecState accepts and which
// globals CollectGarbage starts from.
std::set<ExecState*>& ExecStates() {
  static std::set<ExecState*> s;
  return s;
}

// Searches in insertion order. The pointer is good only until a property is added to or removed
// from the same value.
jsValue* OwnProperty(Value* v, const std::string& name) {
  for (auto& p : v->properties)
    if (p.first == name) return &p.second;
  return nullptr;
}

// Accepts digits only, at most nine, so the largest index is 999999999 and atoi cannot overflow.
// "-1" and "1.5" are refused and end up as ordinary property names.
bool ArrayIndex(const std::string& name, size_t& index) {
  if (name.empty() || name.size() > 9) return false;
  for (char c : name)
    if (c < '0' || c > '9') return false;
  index = (size_t)atoi(name.c_str());
  return true;
}

// Runs a bound program function with its own call frame.
jsValue CallNative(ExecState* es, wkeJsNativeFunction fn, void* param, const std::vector<jsValue>& args) {
  if (!Callable(fn, "wkeJsBind callback")) return UndefinedValue();
  // The frame makes the arguments available to the program function. Push and pop must stay paired
  // around the call, so that a nested call leaves the caller's frame on top again.
  es->frames.push_back(CallFrame{args});
  jsValue result = fn(es, param);
  es->frames.pop_back();
  return Find(result) ? result : UndefinedValue();
}

// Whole numbers below 1e15 print without an exponent, so 3000000000 stays as written. Others get
// 15 significant digits, which turns 0.1 + 0.2 into "0.3".
std::wstring NumberText(double d) {
  if (std::isnan(d)) return L"NaN";
  if (std::isinf(d)) return d > 0 ? L"Infinity" : L"-Infinity";
  if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_wstring((long long)d);
  wchar_t text[64];
  swprintf(text, 64, L"%.15g", d);
  return text;
}

// Inserting before descending ends the recursion on cycles, such as an object that holds itself.
void Mark(jsValue v, std::set<jsValue>& seen) {
  Value* value = Find(v);
  if (!value || !seen.insert(v).second) return;
  for (auto& p : value->properties) Mark(p.second, seen);
  for (jsValue e : value->elements) Mark(e, seen);
}

void Finalize(Value& v) {
  if (!v.data || v.finalized) return;
  // Set before the callback so that a collection started from inside it cannot finalize the value
  // twice. From then on the property and call hooks of this data are skipped too.
  v.finalized = true;
  if (v.data->finalize && Callable(v.data->finalize, "jsData finalize")) v.data->finalize(v.data);
}

}  // namespace

jsValue UndefinedValue() { return HandleAt(kUndefinedIndex); }
jsValue NullValue() { return HandleAt(kNullIndex); }
jsValue BoolValue(bool b) { return HandleAt(b ? kTrueIndex : kFalseIndex); }

// Both fields are needed: ToNumber reads number, while ToText reads integer.
jsValue IntValue(int n) {
  Value v;
  v.kind = ValueKind::kInt;
  v.integer = n;
  v.number = n;
  return Add(std::move(v));
}

// Whole results within the int range become ints, so 6 / 2 is kInt 3. Negative zero stays a double
// to keep its sign, and 2147483648 stays one because it does not fit.
jsValue DoubleValue(double d) {
  if (d == std::floor(d) && std::fabs(d) <= 2147483647.0 && !(d == 0 && std::signbit(d))) return IntValue((int)d);
  Value v;
  v.kind = ValueKind::kDouble;
  v.number = d;
  return Add(std::move(v));
}

jsValue StringValue(const std::wstring& text) {
  Value v;
  v.kind = ValueKind::kString;
  v.text = text;
  return Add(std::move(v));
}

jsValue ObjectValue() {
  Value v;
  v.kind = ValueKind::kObject;
  return Add(std::move(v));
}

jsValue ArrayValue() {
  Value v;
  v.kind = ValueKind::kArray;
  return Add(std::move(v));
}

jsValue BuiltinFunction(Builtin fn) {
  Value v;
  v.kind = ValueKind::kFunction;
  v.builtin = std::move(fn);
  return Add(std::move(v));
}

// Checks the tag first and then the range, so a handle of 0 or a made-up one gives null. The
// pointer stays valid as values are added.
Value* Find(jsValue handle) {
  uint64_t h = (uint64_t)handle;
  if ((h >> 32) != kTag) return nullptr;
  size_t index = (size_t)(h & 0xFFFFFFFFu);
  return index < Values().size() ? &Values()[index] : nullptr;
}

// Unknown handles count as undefined, so callers need no separate check.
ValueKind KindOf(jsValue handle) {
  Value* v = Find(handle);
  return v ? v->kind : ValueKind::kUndefined;
}

bool IsGlobalObject(jsValue handle) {
  for (ExecState* es : ExecStates())
    if (es->global == handle) return true;
  return false;
}

double ToNumber(jsValue handle) {
  Value* v = Find(handle);
  if (!v) return NAN;
  switch (v->kind) {
    case ValueKind::kNull: return 0;
    case ValueKind::kBool: return v->boolean ? 1 : 0;
    case ValueKind::kInt:
    case ValueKind::kDouble: return v->number;
    case ValueKind::kString: {
      // Blank text is 0 by rule and has to be caught here, since wcstod would convert nothing and
      // the result would be NaN.
      if (v->text.find_first_not_of(L" \t\r\n") == std::wstring::npos) return 0;
      wchar_t* end = nullptr;
      double d = wcstod(v->text.c_str(), &end);
      while (end && (*end == L' ' || *end == L'\t' || *end == L'\r' || *end == L'\n')) end++;
      // Only text that is used up counts: " 12 " gives 12, while "12px" stops at the p and gives
      // NaN.
      return end && *end == 0 ? d : NAN;
    }
    default: return NAN;
  }
}

int ToInt32(jsValue v) {
  double d = ToNumber(v);
  if (std::isnan(d) || std::isinf(d)) return 0;
  // Wraps modulo 2 to the 32nd, so 4294967297 becomes 1 and -1 stays -1. The fmod comes first
  // because casting a huge double to an integer type is undefined.
  return (int)(uint32_t)(int64_t)std::fmod(std::trunc(d), 4294967296.0);
}

bool ToBoolean(jsValue handle) {
  Value* v = Find(handle);
  if (!v) return false;
  switch (v->kind) {
    case ValueKind::kUndefined:
    case ValueKind::kNull: return false;
    case ValueKind::kBool: return v->boolean;
    case ValueKind::kInt:
    case ValueKind::kDouble: return v->number != 0 && !std::isnan(v->number);
    case ValueKind::kString: return !v->text.empty();
    // Objects, arrays and functions are true even when empty.
    default: return true;
  }
}

std::wstring ToText(jsValue handle) {
  Value* v = Find(handle);
  if (!v) return L"undefined";
  switch (v->kind) {
    case ValueKind::kUndefined: return L"undefined";
    case ValueKind::kNull: return L"null";
    case ValueKind::kBool: return v->boolean ? L"true" : L"false";
    case ValueKind::kInt: return std::to_wstring(v->integer);
    case ValueKind::kDouble: return NumberText(v->number);
    case ValueKind::kString: return v->text;
    case ValueKind::kArray: {
      std::wstring out;
      for (size_t i = 0; i < v->elements.size(); i++) {
        if (i) out += L',';
        ValueKind k = KindOf(v->elements[i]);
        // Undefined and null elements leave their place empty, so [1, null, 2] becomes "1,,2".
        if (k != ValueKind::kUndefined && k != ValueKind::kNull) out += ToText(v->elements[i]);
      }
      return out;
    }
    case ValueKind::kFunction: return L"function () { [native code] }";
    case ValueKind::kArrayBuffer: return L"[object ArrayBuffer]";
    case ValueKind::kObject: {
      jsValue* name = OwnProperty(v, "name");
      jsValue* message = OwnProperty(v, "message");
      // Any object with both properties reads like an error, for example "TypeError: x is not a
      // function".
      if (name && message) return ToText(*name) + L": " + ToText(*message);
      return IsGlobalObject(handle) ? L"[object Window]" : L"[object Object]";
    }
  }
  return L"";
}

jsType TypeOf(jsValue handle) {
  switch (KindOf(handle)) {
    case ValueKind::kInt:
    case ValueKind::kDouble: return JSTYPE_NUMBER;
    case ValueKind::kString: return JSTYPE_STRING;
    case ValueKind::kBool: return JSTYPE_BOOLEAN;
    case ValueKind::kFunction: return JSTYPE_FUNCTION;
    case ValueKind::kUndefined: return JSTYPE_UNDEFINED;
    // Null, arrays and array buffers all report as objects, so typeof null gives "object".
    default: return JSTYPE_OBJECT;
  }
}

ExecState* CreateExecState(View* view) {
  auto* es = new ExecState;
  es->view = view;
  // The global object has to exist before InstallBuiltins, which puts its properties there.
  es->global = ObjectValue();
  ExecStates().insert(es);
  InstallBuiltins(es);
  return es;
}

void ReleaseExecState(ExecState* es) {
  // Taken out of the set first, so the handle is refused from now on and its global no longer
  // keeps values reachable. The state itself must outlive a script that is still running, in which
  // case RunScript deletes it when the outermost run ends.
  ExecStates().erase(es);
  es->view = nullptr;
  if (es->depth == 0) {
    delete es;
  } else {
    es->released = true;
  }
}

// Compares the address only and never reads through it, so a handle to a deleted state can be
// tested.
ExecState* FindExecState(jsExecState handle) {
  auto* es = static_cast<ExecState*>(handle);
  return ExecStates().count(es) ? es : nullptr;
}

jsValue GetProperty(ExecState* es, jsValue object, const std::string& name) {
  Value* v = Find(object);
  if (!v || v->kind == ValueKind::kUndefined || v->kind == ValueKind::kNull) {
    Throw(es, ErrorValue(L"TypeError", L"Cannot read property '" + FromUtf8(name) + L"' of " + ToText(object)));
    return UndefinedValue();
  }
  // A property hook answers alone: whatever it returns is final, and own properties are not
  // consulted.
  if (v->data && v->data->propertyGet && !v->finalized && Callable(v->data->propertyGet, "jsData propertyGet")) {
    jsValue r = v->data->propertyGet(es, object, name.c_str());
    return Find(r) ? r : UndefinedValue();
  }
  size_t index = 0;
  if (v->kind == ValueKind::kArray) {
    if (name == "length") return IntValue((int)v->elements.size());
    // An index past the end gives undefined and does not throw.
    if (ArrayIndex(name, index)) return index < v->elements.size() ? v->elements[index] : UndefinedValue();
  }
  if (v->kind == ValueKind::kString) {
    if (name == "length") return IntValue((int)v->text.size());
    if (ArrayIndex(name, index))
      return index < v->text.size() ? StringValue(v->text.substr(index, 1)) : UndefinedValue();
  }
  if (v->kind == ValueKind::kArrayBuffer && name == "byteLength") return IntValue((int)v->bytes.size());
  jsValue* own = OwnProperty(v, name);
  return own ? *own : UndefinedValue();
}

void SetProperty(ExecState* es, jsValue object, const std::string& name, jsValue value) {
  Value* v = Find(object);
  if (!v || v->kind == ValueKind::kUndefined || v->kind == ValueKind::kNull) {
    Throw(es, ErrorValue(L"TypeError", L"Cannot set property '" + FromUtf8(name) + L"' of " + ToText(object)));
    return;
  }
  if (v->data && v->data->propertySet && !v->finalized && Callable(v->data->propertySet, "jsData propertySet")) {
    v->data->propertySet(es, object, name.c_str(), value);
    return;
  }
  size_t index = 0;
  if (v->kind == ValueKind::kArray) {
    if (name == "length") {
      // A negative length is treated as 0. Growing the array fills it with undefined.
      v->elements.resize((size_t)std::max(0, ToInt32(value)), UndefinedValue());
      return;
    }
    if (ArrayIndex(name, index)) {
      // Writing past the end stretches the array: setting index 5 of a two-element array makes it
      // six long, with 2 to 4 undefined.
      if (index >= v->elements.size()) v->elements.resize(index + 1, UndefinedValue());
      v->elements[index] = value;
      return;
    }
  }
  if (v->kind == ValueKind::kString || v->kind == ValueKind::kInt || v->kind == ValueKind::kDouble ||
      v->kind == ValueKind::kBool)
    return;  // primitives keep no properties
  if (jsValue* own = OwnProperty(v, name)) {
    *own = value;
  } else {
    v->properties.emplace_back(name, value);
  }
}

// Removes named properties only; array elements and data hooks are not involved.
bool DeleteProperty(jsValue object, const std::string& name) {
  Value* v = Find(object);
  if (!v) return false;
  for (size_t i = 0; i < v->properties.size(); i++) {
    if (v->properties[i].first == name) {
      v->properties.erase(v->properties.begin() + i);
      return true;
    }
  }
  return false;
}

namespace {

// A copy of the binding of `name` in `table`; one without a native when there is none.
Binding BindingOf(std::map<std::string, Binding>& table, const std::string& name) {
  std::lock_guard<std::mutex> hold(BindingLock());
  auto found = table.find(name);
  return found == table.end() ? Binding{} : found->second;
}

// The script function of a bound function, made on its first use; 0 when `name` is not bound.
jsValue BoundFunctionValue(const std::string& name) {
  std::lock_guard<std::mutex> hold(BindingLock());
  auto bound = Functions().find(name);
  if (bound == Functions().end()) return 0;
  Binding& b = bound->second;
  if (!b.function) {
    Value f;
    f.kind = ValueKind::kFunction;
    f.native = b.fn;
    f.nativeParam = b.param;
    b.function = Add(std::move(f));
  }
  return b.function;
}

}  // namespace

jsValue GetGlobal(ExecState* es, const std::string& name) {
  Binding getter = BindingOf(Getters(), name);
  if (getter.fn) return CallNative(es, getter.fn, getter.param, {});
  if (jsValue* own = OwnProperty(Find(es->global), name)) return *own;
  if (jsValue function = BoundFunctionValue(name)) return function;
  if (name == "window" || name == "globalThis") return es->global;
  Throw(es, ErrorValue(L"ReferenceError", FromUtf8(name) + L" is not defined"));
  return UndefinedValue();
}

void SetGlobal(ExecState* es, const std::string& name, jsValue value) {
  Binding setter = BindingOf(Setters(), name);
  if (setter.fn) {
    CallNative(es, setter.fn, setter.param, {value});
    return;
  }
  SetProperty(es, es->global, name, value);
}

jsValue CallValue(ExecState* es, jsValue callee, jsValue self, const std::vector<jsValue>& args) {
  Value* f = Find(callee);
  if (f && f->kind == ValueKind::kFunction) {
    if (f->builtin) return f->builtin(es, self, args);
    if (f->native) return CallNative(es, f->native, f->nativeParam, args);
    if (f->data && f->data->callAsFunction && !f->finalized && Callable(f->data->callAsFunction, "jsData callAsFunction")) {
      // The hook takes a pointer to non-const values, so it works on a copy. With no arguments it
      // gets null and a count of 0.
      std::vector<jsValue> copy = args;
      es->frames.push_back(CallFrame{args});
      jsValue r = f->data->callAsFunction(es, callee, copy.empty() ? nullptr : copy.data(), (int)copy.size());
      es->frames.pop_back();
      return Find(r) ? r : UndefinedValue();
    }
    return UndefinedValue();
  }
  Throw(es, ErrorValue(L"TypeError", ToText(callee) + L" is not a function"));
  return UndefinedValue();
}

void Throw(ExecState* es, jsValue value) {
  // The first throw wins until it is cleared, so follow-on errors during unwinding cannot replace
  // the real cause.
  if (es->throwing) return;
  es->throwing = true;
  es->thrown = value;
}

jsValue ErrorValue(const std::wstring& name, const std::wstring& message) {
  jsValue error = ObjectValue();
  // This pointer is held while StringValue adds values, which is fine only because the deque does
  // not move its elements.
  Value* v = Find(error);
  v->properties.emplace_back("name", StringValue(name));
  v->properties.emplace_back("message", StringValue(message));
  return error;
}

// Array indices come first, then named properties in insertion order: [7, 8] with an added x gives
// "0", "1", "x".
std::vector<std::string> KeysOf(jsValue object) {
  std::vector<std::string> keys;
  Value* v = Find(object);
  if (!v) return keys;
  if (v->kind == ValueKind::kArray)
    for (size_t i = 0; i < v->elements.size(); i++) keys.push_back(std::to_string(i));
  for (auto& p : v->properties) keys.push_back(p.first);
  return keys;
}

void BindFunction(const std::string& name, wkeJsNativeFunction fn, void* param, unsigned argCount) {
  std::lock_guard<std::mutex> hold(BindingLock());
  Functions()[name] = Binding{fn, param, argCount, 0};
}

void BindGetter(const std::string& name, wkeJsNativeFunction fn, void* param) {
  std::lock_guard<std::mutex> hold(BindingLock());
  Getters()[name] = Binding{fn, param, 0, 0};
}

void BindSetter(const std::string& name, wkeJsNativeFunction fn, void* param) {
  std::lock_guard<std::mutex> hold(BindingLock());
  Setters()[name] = Binding{fn, param, 1, 0};
}

wkeJsNativeFunction BoundNative(const std::string& binding, const std::string& name) {
  std::map<std::string, Binding>* table = binding == "wkeJsBindFunction" ? &Functions()
                                          : binding == "wkeJsBindGetter" ? &Getters()
                                          : binding == "wkeJsBindSetter" ? &Setters()
                                                                         : nullptr;
  return table ? BindingOf(*table, name).fn : nullptr;
}

void CollectGarbage() {
  std::set<jsValue> reached;
  for (ExecState* es : ExecStates()) Mark(es->global, reached);
  {
    std::lock_guard<std::mutex> hold(BindingLock());
    for (auto& b : Functions())
      if (b.second.function) Mark(b.second.function, reached);
  }
  std::deque<Value>& values = Values();
  for (size_t i = 0; i < values.size(); i++)
    if (values[i].data && !reached.count(HandleAt(i))) Finalize(values[i]);
}
