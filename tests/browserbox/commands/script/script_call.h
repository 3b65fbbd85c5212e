// Script values through the commands, for tests and for the program subroutines
// that tests bind: each helper is one command call.
#pragma once

#include <string>

#include "command_call.h"
#include "engine_api.h"

namespace js {

inline ArgumentValue Es(jsExecState es) { return call::Int(reinterpret_cast<int32_t>(es)); }
inline jsValue Int(int n) { return call::Result64(call::Command(62, {call::Int(n)})); }
inline jsValue Undefined() { return call::Result64(call::Command(57)); }
inline int ToInt(jsExecState es, jsValue v) {
  return static_cast<int>(call::Result32(call::Command(9, {Es(es), call::Int64(v)})));
}
inline std::string ToText(jsExecState es, jsValue v) {
  return call::ResultText(call::Command(6, {Es(es), call::Int64(v)}));
}
inline bool IsUndefined(jsValue v) { return call::Result32(call::Command(50, {call::Int64(v)})) != 0; }
// An expression in GBK text, evaluated in the exec state.
inline jsValue Eval(jsExecState es, const char* expression) {
  return call::Result64(call::Command(12, {Es(es), call::Text(expression)}));
}
inline int ArgInt(jsExecState es, int index) {
  return static_cast<int>(call::Result32(call::Command(28, {Es(es), call::Int(index)})));
}
inline void SetGlobal(jsExecState es, const char* name, jsValue v) {
  call::Command(65, {Es(es), call::Text(name), call::Int64(v)});
}
inline void CollectGarbage() { call::Command(18); }

}  // namespace js
