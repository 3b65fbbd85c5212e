// Commands 80-83 and 102-105: the engine's version, its string handles, the
// proxy of every browser box in the process and the engine-wide debug option.
#include <cwchar>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/commands/website_commands.h"
#include "browserbox/convention/engine_texts.h"
#include "browserbox/convention/proxy_record.h"

namespace website {
namespace {

wkeString StringArg(const CommandArgs& in) { return reinterpret_cast<wkeString>(in.Uint(1)); }

}  // namespace

void GetVersion(const CommandArgs&, CommandResult& out) { out.SetUint(engine::wkeGetVersion()); }

void GetVersionString(const CommandArgs&, CommandResult& out) {
  out.SetText(NewText(engine::wkeGetVersionString()));
}

void GetString(const CommandArgs& in, CommandResult& out) {
  out.SetText(engine_text::FromUtf16(engine::wkeGetStringW(StringArg(in))));
}

void GetStringW(const CommandArgs& in, CommandResult& out) {
  out.SetBytes(engine_text::WideResult(engine::wkeGetStringW(StringArg(in))));
}

void SetProxy(const CommandArgs& in, CommandResult&) {
  OwnedText host = in.Text(2), user = in.Text(4);
  SecretText password = in.Secret(5);
  ProxyRecordPtr record =
      MakeProxyRecord(in.Int(1), host.get(), static_cast<uint16_t>(in.Short(3)), user.get(), password.get());
  if (record != nullptr) engine::wkeSetProxy(record.get());
}

void SetDebugConfig(const CommandArgs& in, CommandResult&) {
  OwnedText name = in.Text(1), value = in.Text(2);
  engine_text::Utf8 utf8Value(value.get());
  engine::wkeSetDebugConfig(nullptr, engine_text::Unchanged(name.get()), utf8Value.get());
}

// The length passed is that of the string up to its first zero unit.
void SetString(const CommandArgs& in, CommandResult&) {
  OwnedText text = in.Text(2);
  engine_text::Utf16 wide(text.get());
  engine::wkeSetStringW(StringArg(in), wide.get(), std::wcslen(wide.get()));
}

void SetStringW(const CommandArgs& in, CommandResult&) {
  OwnedBytes bytes = in.Bytes(2);
  engine_text::WideArgument wide(bytes.get());
  engine::wkeSetStringW(StringArg(in), wide.get(), std::wcslen(wide.get()));
}

}  // namespace website
