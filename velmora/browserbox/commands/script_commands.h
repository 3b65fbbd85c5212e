// The commands of category "JavaScript": binding program subroutines to script,
// and working on the engine's script values.
#pragma once

#include "browserbox/convention/command_frame.h"

namespace script {

// Bindings, objects and functions answered by program subroutines (1-3, 10, 11)
void BindFunction(const CommandArgs& in, CommandResult& out);
// JsBindDispatcher answers bound functions, getters and setters alike: the binding's user value is
// the subroutine's address, which it calls with the exec state alone. For a zero address it
// returns undefined instead.
void BindGetter(const CommandArgs& in, CommandResult& out);
void BindSetter(const CommandArgs& in, CommandResult& out);
// Property reads and writes come back through OnJsObjectGet and OnJsObjectSet, which act only on a
// data block whose type name is exactly "Object". The engine's object owns that block;
// OnJsDataFinalize calls the release subroutine, if there is one, and then frees the block, so the
// program must not free it.
void MakeObject(const CommandArgs& in, CommandResult& out);
// Calls arrive at OnJsFunctionCall, which passes on the exec state and the argument count but not
// the argument array; the subroutine fetches the values with the Arg commands below. The call slot
// shares index 0 with an object's read slot, so the type name is what keeps the two kinds of block
// apart.
void MakeFunction(const CommandArgs& in, CommandResult& out);

// Conversions of a value (4-9)
void ToBoolean(const CommandArgs& in, CommandResult& out);
void ToDouble(const CommandArgs& in, CommandResult& out);
void ToText(const CommandArgs& in, CommandResult& out);
void ToTextW(const CommandArgs& in, CommandResult& out);
void ToFloat(const CommandArgs& in, CommandResult& out);
void ToInt(const CommandArgs& in, CommandResult& out);

// Arguments of the script call being answered (22-30)
void Arg(const CommandArgs& in, CommandResult& out);
void ArgBoolean(const CommandArgs& in, CommandResult& out);
void ArgDouble(const CommandArgs& in, CommandResult& out);
void ArgText(const CommandArgs& in, CommandResult& out);
void ArgTextW(const CommandArgs& in, CommandResult& out);
void ArgFloat(const CommandArgs& in, CommandResult& out);
void ArgInt(const CommandArgs& in, CommandResult& out);
void ArgCount(const CommandArgs& in, CommandResult& out);
void ArgType(const CommandArgs& in, CommandResult& out);

// Value makers (12-17, 19, 53, 54, 57-62)
void Eval(const CommandArgs& in, CommandResult& out);
void EvalW(const CommandArgs& in, CommandResult& out);
void False(const CommandArgs& in, CommandResult& out);
void Null(const CommandArgs& in, CommandResult& out);
void EmptyObject(const CommandArgs& in, CommandResult& out);
void EmptyArray(const CommandArgs& in, CommandResult& out);
void Boolean(const CommandArgs& in, CommandResult& out);
void ArrayBuffer(const CommandArgs& in, CommandResult& out);
void Double(const CommandArgs& in, CommandResult& out);
void Undefined(const CommandArgs& in, CommandResult& out);
void String(const CommandArgs& in, CommandResult& out);
void StringW(const CommandArgs& in, CommandResult& out);
void Float(const CommandArgs& in, CommandResult& out);
void True(const CommandArgs& in, CommandResult& out);
void Int(const CommandArgs& in, CommandResult& out);

// Type tests (31, 43-52, 63, 64)
void TypeOf(const CommandArgs& in, CommandResult& out);
void IsObject(const CommandArgs& in, CommandResult& out);
void IsFunction(const CommandArgs& in, CommandResult& out);
void IsFalse(const CommandArgs& in, CommandResult& out);
void IsBoolean(const CommandArgs& in, CommandResult& out);
void IsNumber(const CommandArgs& in, CommandResult& out);
void IsArray(const CommandArgs& in, CommandResult& out);
void IsNull(const CommandArgs& in, CommandResult& out);
void IsUndefined(const CommandArgs& in, CommandResult& out);
void IsString(const CommandArgs& in, CommandResult& out);
void IsTrue(const CommandArgs& in, CommandResult& out);
void IsValidExecState(const CommandArgs& in, CommandResult& out);
void IsJsValueValid(const CommandArgs& in, CommandResult& out);

// Objects, arrays and globals (32-42, 65-68)
void GetWebView(const CommandArgs& in, CommandResult& out);
void GetGlobal(const CommandArgs& in, CommandResult& out);
void Get(const CommandArgs& in, CommandResult& out);
// Hands out the address of the engine's data block as a 32-bit number, not a copy, so it must not
// be used after the owning object is finalized.
void GetData(const CommandArgs& in, CommandResult& out);
// Only the record is new: its data field holds the engine's own pointer, and the bytes behind it
// are not copied.
void GetArrayBuffer(const CommandArgs& in, CommandResult& out);
// The result is the key count. The new array is complete before the old one is freed, and with no
// keys the variable receives a one-dimensional array of 0 elements rather than null.
void GetKeys(const CommandArgs& in, CommandResult& out);
void GetAt(const CommandArgs& in, CommandResult& out);
void GetLength(const CommandArgs& in, CommandResult& out);
void GetLastError(const CommandArgs& in, CommandResult& out);
void GlobalObject(const CommandArgs& in, CommandResult& out);
// Passes the name on as it stands, where Get and Set convert theirs to UTF-8, so a non-ASCII name
// has to be encoded by the caller.
void DeleteObjectProp(const CommandArgs& in, CommandResult& out);
void SetGlobal(const CommandArgs& in, CommandResult& out);
void Set(const CommandArgs& in, CommandResult& out);
void SetAt(const CommandArgs& in, CommandResult& out);
void SetLength(const CommandArgs& in, CommandResult& out);

// Calls, exceptions and collection (18, 20, 21, 55, 56)
void CollectGarbage(const CommandArgs& in, CommandResult& out);
void ThrowException(const CommandArgs& in, CommandResult& out);
// Differs from ThrowException in skipping the conversion: the caller's bytes must already be
// UTF-8.
void ThrowExceptionUtf8(const CommandArgs& in, CommandResult& out);
void Call(const CommandArgs& in, CommandResult& out);
// The argument array is argument 3 here but argument 4 in Call, which takes one more script value
// before it. The array's element count becomes the call's argument count.
void CallGlobal(const CommandArgs& in, CommandResult& out);

}  // namespace script
