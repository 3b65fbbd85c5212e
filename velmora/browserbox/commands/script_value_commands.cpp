// Commands 4-9, 12-17, 19, 22-31, 43-54 and 57-64: converting, making and
// testing script values, and reading the arguments of the script call being
// answered. Each is one engine call (two for the typed argument readers).
#include "browserbox/binding/engine_imports.h"
#include "browserbox/commands/script_commands.h"
#include "browserbox/convention/engine_texts.h"

namespace script {
namespace {

using namespace engine_text;

// Arguments count from 1, and the exec state arrives as a 32-bit word that is turned back into the
// engine's handle. Commands that need no exec state have their value in position 1 instead, so
// this helper must not be used for them.
jsExecState Es(const CommandArgs& in) { return reinterpret_cast<jsExecState>(in.Uint(1)); }
// The value argument that follows the exec state.
jsValue ValueAfterEs(const CommandArgs& in) { return in.Int64(2); }
// The call argument that the index argument names.
jsValue IndexedArg(const CommandArgs& in) { return engine::jsArg(Es(in), in.Int(2)); }

}  // namespace

// ---- Conversions of a value (es, v) ---------------------------------------------------
void ToBoolean(const CommandArgs& in, CommandResult& out) {
  // The result is a program boolean, unlike that of the Boolean command below, which goes the
  // other way and yields a 64-bit script value.
  out.SetBool(engine::jsToBoolean(Es(in), ValueAfterEs(in)));
}
void ToDouble(const CommandArgs& in, CommandResult& out) {
  out.SetDouble(engine::jsToDouble(Es(in), ValueAfterEs(in)));
}
void ToText(const CommandArgs& in, CommandResult& out) {
  // Reads the engine's wide string and converts it once to the program's text, which is why the W
  // engine call is used even for the narrow command.
  out.SetText(FromUtf16(engine::jsToStringW(Es(in), ValueAfterEs(in))));
}
void ToTextW(const CommandArgs& in, CommandResult& out) {
  // The same engine string as in ToText, but returned as a byte block of wide text, so nothing is
  // lost to the program's code page.
  out.SetBytes(WideResult(engine::jsToStringW(Es(in), ValueAfterEs(in))));
}
void ToFloat(const CommandArgs& in, CommandResult& out) { out.SetFloat(engine::jsToFloat(Es(in), ValueAfterEs(in))); }
void ToInt(const CommandArgs& in, CommandResult& out) { out.SetInt(engine::jsToInt(Es(in), ValueAfterEs(in))); }

// ---- Arguments of the current call (es, index) -------------------------------------------
void Arg(const CommandArgs& in, CommandResult& out) { out.SetInt64(IndexedArg(in)); }
void ArgBoolean(const CommandArgs& in, CommandResult& out) {
  // The value passes straight from jsArg to the conversion under the same exec state; the program
  // never sees the intermediate 64-bit script value. Arg returns that value itself when it is
  // needed for several tests.
  out.SetBool(engine::jsToBoolean(Es(in), IndexedArg(in)));
}
void ArgDouble(const CommandArgs& in, CommandResult& out) {
  out.SetDouble(engine::jsToDouble(Es(in), IndexedArg(in)));
}
void ArgText(const CommandArgs& in, CommandResult& out) {
  // Uses the engine's temporary string, unlike ToText. It is converted within this one expression,
  // so no engine pointer is kept after the command; keep it that way when changing this.
  out.SetText(FromUtf16(engine::jsToTempStringW(Es(in), IndexedArg(in))));
}
void ArgTextW(const CommandArgs& in, CommandResult& out) {
  out.SetBytes(WideResult(engine::jsToTempStringW(Es(in), IndexedArg(in))));
}
void ArgFloat(const CommandArgs& in, CommandResult& out) { out.SetFloat(engine::jsToFloat(Es(in), IndexedArg(in))); }
void ArgInt(const CommandArgs& in, CommandResult& out) { out.SetInt(engine::jsToInt(Es(in), IndexedArg(in))); }
void ArgCount(const CommandArgs& in, CommandResult& out) { out.SetInt(engine::jsArgCount(Es(in))); }
// Passes the index itself to the engine instead of going through IndexedArg, because jsArgType
// looks up the argument on its own. TypeOf is the counterpart for a value already in hand.
void ArgType(const CommandArgs& in, CommandResult& out) { out.SetInt(engine::jsArgType(Es(in), in.Int(2))); }

// ---- Value makers -----------------------------------------------------------------------
void Eval(const CommandArgs& in, CommandResult& out) {
  // Two owners are needed: one for the program's text and one for its UTF-16 form. Both are
  // locals, so the wide buffer stays alive until jsEvalW has returned.
  OwnedText expression = in.Text(2);
  Utf16 wide(expression.get());
  out.SetInt64(engine::jsEvalW(Es(in), wide.get()));
}
void EvalW(const CommandArgs& in, CommandResult& out) {
  // The program supplies wide text as a byte block, so it reaches the engine without passing
  // through the narrow code page as Eval's text does.
  OwnedBytes expression = in.Bytes(2);
  WideArgument wide(expression.get());
  out.SetInt64(engine::jsEvalW(Es(in), wide.get()));
}
// Script values are 64-bit handles, so even false is returned through SetInt64. The program must
// test it with IsFalse or convert it with ToBoolean, not compare it with 0.
void False(const CommandArgs&, CommandResult& out) { out.SetInt64(engine::jsFalse()); }
void Null(const CommandArgs&, CommandResult& out) { out.SetInt64(engine::jsNull()); }
void EmptyObject(const CommandArgs& in, CommandResult& out) { out.SetInt64(engine::jsEmptyObject(Es(in))); }
void EmptyArray(const CommandArgs& in, CommandResult& out) { out.SetInt64(engine::jsEmptyArray(Es(in))); }
// Needs no exec state, so the program's boolean is argument 1; the same holds for Double, Float
// and Int.
void Boolean(const CommandArgs& in, CommandResult& out) { out.SetInt64(engine::jsBoolean(in.Bool(1))); }
void ArrayBuffer(const CommandArgs& in, CommandResult& out) {
  // Argument 2 is a raw address and argument 3 the size in bytes. Neither is checked here, so the
  // caller must have that many readable bytes at the address.
  out.SetInt64(engine::jsArrayBuffer(Es(in), static_cast<const char*>(in.Pointer(2)), in.Uint(3)));
}
void Double(const CommandArgs& in, CommandResult& out) { out.SetInt64(engine::jsDouble(in.Double(1))); }
void Undefined(const CommandArgs&, CommandResult& out) { out.SetInt64(engine::jsUndefined()); }
void String(const CommandArgs& in, CommandResult& out) {
  OwnedText text = in.Text(2);
  Utf16 wide(text.get());
  // The text was widened first, so Eval and String both hand the engine UTF-16, whichever form the
  // program used.
  out.SetInt64(engine::jsStringW(Es(in), wide.get()));
}
void StringW(const CommandArgs& in, CommandResult& out) {
  OwnedBytes text = in.Bytes(2);
  WideArgument wide(text.get());
  out.SetInt64(engine::jsStringW(Es(in), wide.get()));
}
void Float(const CommandArgs& in, CommandResult& out) { out.SetInt64(engine::jsFloat(in.Float(1))); }
void True(const CommandArgs&, CommandResult& out) { out.SetInt64(engine::jsTrue()); }
void Int(const CommandArgs& in, CommandResult& out) { out.SetInt64(engine::jsInt(in.Int(1))); }

// ---- Type tests -------------------------------------------------------------------------
void TypeOf(const CommandArgs& in, CommandResult& out) { out.SetInt(engine::jsTypeOf(in.Int64(1))); }
// The tests from here to IsTrue take the value as argument 1, with no exec state before it.
// Passing an exec state first would shift the value out of place.
void IsObject(const CommandArgs& in, CommandResult& out) { out.SetBool(engine::jsIsObject(in.Int64(1))); }
void IsFunction(const CommandArgs& in, CommandResult& out) { out.SetBool(engine::jsIsFunction(in.Int64(1))); }
void IsFalse(const CommandArgs& in, CommandResult& out) { out.SetBool(engine::jsIsFalse(in.Int64(1))); }
void IsBoolean(const CommandArgs& in, CommandResult& out) { out.SetBool(engine::jsIsBoolean(in.Int64(1))); }
void IsNumber(const CommandArgs& in, CommandResult& out) { out.SetBool(engine::jsIsNumber(in.Int64(1))); }
void IsArray(const CommandArgs& in, CommandResult& out) { out.SetBool(engine::jsIsArray(in.Int64(1))); }
void IsNull(const CommandArgs& in, CommandResult& out) { out.SetBool(engine::jsIsNull(in.Int64(1))); }
void IsUndefined(const CommandArgs& in, CommandResult& out) { out.SetBool(engine::jsIsUndefined(in.Int64(1))); }
void IsString(const CommandArgs& in, CommandResult& out) { out.SetBool(engine::jsIsString(in.Int64(1))); }
void IsTrue(const CommandArgs& in, CommandResult& out) { out.SetBool(engine::jsIsTrue(in.Int64(1))); }
void IsValidExecState(const CommandArgs& in, CommandResult& out) {
  // Tests the exec state alone; no script value is read.
  out.SetBool(engine::jsIsValidExecState(Es(in)));
}
void IsJsValueValid(const CommandArgs& in, CommandResult& out) {
  // Unlike the tests above, this one takes the exec state first, so the value moves to argument 2.
  out.SetBool(engine::jsIsJsValueValid(Es(in), ValueAfterEs(in)));
}

}  // namespace script
