// A small evaluator for the script a view runs: literals (numbers, strings, true,
// false, null, undefined, arrays, objects), global names, member access, calls,
// assignment, var/let/const, + - * /, unary - ! typeof, new, return and throw.
#pragma once

#include <string>

#include "script_values.h"

// The value of the last statement (or of `return`); undefined when the script
// threw, and the throw becomes the state's last exception.
jsValue RunScript(ExecState* es, const std::wstring& source, const std::string& resourceName);
// Records an exception thrown outside a running script as the state's last one.
void RecordException(ExecState* es, jsValue thrown, const std::string& resourceName, const std::wstring& source);
