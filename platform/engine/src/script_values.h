// The script value model behind the 64-bit jsValue handles, and the exec states
// (one per view) with their call-frame stack and last exception.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine_api.h"

struct View;

enum class ValueKind { kUndefined, kNull, kBool, kInt, kDouble, kString, kObject, kArray, kFunction, kArrayBuffer };

struct ExecState;
typedef std::function<jsValue(ExecState* es, jsValue self, const std::vector<jsValue>& args)> Builtin;

struct Value {
  ValueKind kind = ValueKind::kUndefined;
  bool boolean = false;
  int integer = 0;
  double number = 0;
  std::wstring text;
  std::vector<std::pair<std::string, jsValue>> properties;  // in insertion order; names UTF-8
  std::vector<jsValue> elements;                             // arrays
  std::string bytes;                                         // array buffers
  wkeMemBuf buffer = {};                                     // what jsGetArrayBuffer hands out
  jsData* data = nullptr;                                    // made by jsObject / jsFunction
  bool finalized = false;
  wkeJsNativeFunction native = nullptr;  // a bound program function
  void* nativeParam = nullptr;
  Builtin builtin;
};

struct CallFrame {
  std::vector<jsValue> args;
};

struct EngineExecStateTag {};
struct ExecState : EngineExecStateTag {
  View* view = nullptr;
  jsValue global = 0;
  std::vector<CallFrame> frames;
  bool throwing = false;  // an exception is unwinding the running script
  jsValue thrown = 0;
  bool hasException = false;  // the last run ended with one
  jsExceptionInfo info = {};
  std::string message, sourceLine, resourceName, callstack;
  int depth = 0;          // scripts running on it
  bool released = false;  // its view is gone; freed when the last script ends
};

// Handles
jsValue UndefinedValue();
jsValue NullValue();
jsValue BoolValue(bool b);
jsValue IntValue(int n);
jsValue DoubleValue(double d);
jsValue StringValue(const std::wstring& text);
jsValue ObjectValue();
jsValue ArrayValue();
jsValue BuiltinFunction(Builtin fn);
// The value behind a handle, or null for a handle the engine never made.
Value* Find(jsValue handle);
ValueKind KindOf(jsValue handle);
bool IsGlobalObject(jsValue handle);

// Conversions as script does them
double ToNumber(jsValue v);
int ToInt32(jsValue v);
bool ToBoolean(jsValue v);
std::wstring ToText(jsValue v);
jsType TypeOf(jsValue v);

// Exec states
ExecState* CreateExecState(View* view);
void ReleaseExecState(ExecState* es);
ExecState* FindExecState(jsExecState handle);

// Properties, globals and calls; each may raise a script exception on es.
jsValue GetProperty(ExecState* es, jsValue object, const std::string& name);
void SetProperty(ExecState* es, jsValue object, const std::string& name, jsValue value);
bool DeleteProperty(jsValue object, const std::string& name);
jsValue GetGlobal(ExecState* es, const std::string& name);
void SetGlobal(ExecState* es, const std::string& name, jsValue value);
jsValue CallValue(ExecState* es, jsValue callee, jsValue self, const std::vector<jsValue>& args);
void Throw(ExecState* es, jsValue value);
jsValue ErrorValue(const std::wstring& name, const std::wstring& message);
std::vector<std::string> KeysOf(jsValue object);

// Process-wide bindings by name (the name's bytes as given)
void BindFunction(const std::string& name, wkeJsNativeFunction fn, void* param, unsigned argCount);
void BindGetter(const std::string& name, wkeJsNativeFunction fn, void* param);
void BindSetter(const std::string& name, wkeJsNativeFunction fn, void* param);
// The native last bound under `name` by the engine function `binding` ("wkeJsBindFunction",
// "wkeJsBindGetter" or "wkeJsBindSetter"); null when none was.
wkeJsNativeFunction BoundNative(const std::string& binding, const std::string& name);

// Finalizes every program-made object that no global object or binding reaches.
// Nothing else finalizes: at the engine's end the program may itself be ending.
void CollectGarbage();
