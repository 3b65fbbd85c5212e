// Commands 69-77: conversions between the host's code pages, UTF-16 and UTF-8,
// and URL percent-encoding. None of them needs the engine.
#include "browserbox/commands/website_commands.h"
#include "browserbox/convention/text_codec.h"
#include "browserbox/convention/url_codec.h"

namespace website {
namespace {

// Argument 2 of the code-page commands: 936 unless the caller gave one; a given 0
// is the system code page.
OptionalCodePage CodePageArg(const CommandArgs& in) {
  if (!in.Given(2)) return kGbkCodePage;
  return in.Uint(2);
}

// Argument 2 of the URL commands: true unless the caller gave one.
bool Utf8FlagArg(const CommandArgs& in) { return in.Given(2) ? in.Bool(2) : true; }

}  // namespace

void A2W(const CommandArgs& in, CommandResult& out) {
  OwnedText text = in.Text(1);
  out.SetBytes(TextToWide(text.get(), CodePageArg(in)));
}

void A2WPoint(const CommandArgs& in, CommandResult& out) {
  out.SetBytes(PtrToWide(static_cast<const char*>(in.Pointer(1)), CodePageArg(in)));
}

void ToGb2312(const CommandArgs& in, CommandResult& out) {
  OwnedText text = in.Text(1);
  out.SetText(Utf8ToGbk(text.get()));
}

void ToGb2312Ptr(const CommandArgs& in, CommandResult& out) {
  out.SetText(Utf8PtrToGbk(static_cast<const char*>(in.Pointer(1))));
}

void ToUtf8(const CommandArgs& in, CommandResult& out) {
  OwnedText text = in.Text(1);
  out.SetText(GbkToUtf8(text.get()));
}

void UrlEncodeCommand(const CommandArgs& in, CommandResult& out) {
  OwnedText url = in.Text(1);
  out.SetText(UrlEncode(url.get(), Utf8FlagArg(in)));
}

void UrlDecodeCommand(const CommandArgs& in, CommandResult& out) {
  OwnedText url = in.Text(1);
  out.SetText(UrlDecode(url.get(), Utf8FlagArg(in)));
}

void W2A(const CommandArgs& in, CommandResult& out) {
  OwnedBytes wide = in.Bytes(1);
  out.SetText(WideBytesToText(wide.get(), CodePageArg(in)));
}

void W2APoint(const CommandArgs& in, CommandResult& out) {
  out.SetText(WideToText(static_cast<const wchar_t*>(in.Pointer(1)), CodePageArg(in)));
}

}  // namespace website
