// What the engine calls back for the script bindings, objects and functions that
// programs make, and the data block that carries a program's subroutines to it.
#pragma once

#include <cstdint>

#include "engine_api.h"

// The engine's data block followed by the program's subroutines, 128 bytes from
// the process heap. The engine's object owns it; OnJsDataFinalize frees it.
struct JsObjectBlock {
  jsData engine;  // type name "Object" or "Function", and the callbacks
  // "Object": property read, property write, release. "Function": call, 0, 0.
  uint32_t subroutines[3];
};
enum JsObjectSlot : int { kReadSlot = 0, kWriteSlot = 1, kReleaseSlot = 2, kCallSlot = 0 };
static_assert(sizeof(JsObjectBlock) == 128, "the engine receives a 128-byte block");

constexpr char kObjectTypeName[] = "Object";
constexpr char kFunctionTypeName[] = "Function";

// The program's subroutines remove their own arguments; a 64-bit argument is two
// words, low word first.
using BoundSubroutine = jsValue(__stdcall*)(jsExecState es);
using PropertyReadSubroutine = jsValue(__stdcall*)(jsExecState es, const char* name);
using PropertyWriteSubroutine = int32_t(__stdcall*)(jsExecState es, const char* name, jsValue value);
using ReleaseSubroutine = void(__stdcall*)();
using CallSubroutine = jsValue(__stdcall*)(jsExecState es, int32_t argumentCount);

// Reached through forwarders (the engine removes the arguments, these do too).
// Every binding of a global function, getter or setter: calls the subroutine
// whose address is the binding's user value.
jsValue __stdcall JsBindDispatcher(jsExecState es, void* subroutine);
jsValue __stdcall OnJsObjectGet(jsExecState es, jsValue object, const char* name);
bool __stdcall OnJsObjectSet(jsExecState es, jsValue object, const char* name, jsValue value);
void __stdcall OnJsDataFinalize(jsData* block);
jsValue __stdcall OnJsFunctionCall(jsExecState es, jsValue function, jsValue* args, int argumentCount);

// Argument words of each routine, as its forwarder re-pushes them: those of the
// engine callback type it answers.
constexpr int kDispatcherWords = kCallbackWords<wkeJsNativeFunction>;
constexpr int kObjectGetWords = kCallbackWords<jsGetPropertyCallback>;
constexpr int kObjectSetWords = kCallbackWords<jsSetPropertyCallback>;
constexpr int kFinalizeWords = kCallbackWords<jsFinalizeCallback>;
constexpr int kFunctionCallWords = kCallbackWords<jsCallAsFunctionCallback>;
