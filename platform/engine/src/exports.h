// How the stand-in defines the engine's functions: undecorated C exports, caller
// cleans. Bools are answered as a whole 32-bit word (so a test can put junk in the
// upper bytes) and taken as the one byte the caller passes.
//
// Every file that defines engine functions includes this header, which declares
// all of them from engine_api.h; a definition whose parameters or result differ
// from its declaration does not compile.
#pragma once

#include <cstdint>

#include "engine_api.h"

#define ENGINE_EXPORT extern "C" __declspec(dllexport)

typedef uint32_t BoolWord;      // a bool answer, judged by its low byte
typedef unsigned char BoolByte;  // a bool argument, as it arrives

// The bool answer in the form the junk switch asks for.
BoolWord Answer(bool value);

template <typename T> struct AnsweredAs { typedef T type; };
template <> struct AnsweredAs<bool> { typedef BoolWord type; };
template <typename T> struct TakenAs { typedef T type; };
template <> struct TakenAs<bool> { typedef BoolByte type; };

template <typename Declared> struct DefinedAs;
template <typename R, typename... A>
struct DefinedAs<R(A...)> {
  typedef typename AnsweredAs<R>::type type(typename TakenAs<A>::type...);
};

#define ENGINE_DECLARE(ret, name, params) ENGINE_EXPORT DefinedAs<ret params>::type name;
ENGINE_FUNCTIONS(ENGINE_DECLARE)
#undef ENGINE_DECLARE
