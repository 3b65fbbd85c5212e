// Commands 79 and 84-101: the network jobs that the engine hands to a program's
// load hooks, the URL requests a program makes and the responses it receives.
// Texts travel unchanged (the program supplies UTF-8), except the header fields
// of command 97, which go as UTF-16.
#include <utility>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/commands/website_commands.h"
#include "browserbox/convention/engine_texts.h"

namespace website {
namespace {

using engine_text::Unchanged;

// Argument 1 carries the job handle as a 32-bit number, so an argument of 0 becomes a null job; no
// command here tests for that before calling the engine.
wkeNetJob JobArg(const CommandArgs& in) { return reinterpret_cast<wkeNetJob>(in.Uint(1)); }
wkeWebUrlRequestPtr RequestArg(const CommandArgs& in) { return reinterpret_cast<wkeWebUrlRequestPtr>(in.Uint(1)); }
// For the commands that question a received response: their argument 1 is a response handle, and
// passing a job handle there would be reinterpreted without any check.
wkeWebUrlResponsePtr ResponseArg(const CommandArgs& in) {
  return reinterpret_cast<wkeWebUrlResponsePtr>(in.Uint(1));
}

}  // namespace

void GetUrlByJob(const CommandArgs& in, CommandResult& out) {
  out.SetText(NewText(engine::wkeNetGetUrlByJob(JobArg(in))));
}

void HookRequest(const CommandArgs& in, CommandResult&) { engine::wkeNetHookRequest(JobArg(in)); }

void HoldJobToAsynCommit(const CommandArgs& in, CommandResult&) { engine::wkeNetHoldJobToAsynCommit(JobArg(in)); }

void CreateWebUrlRequest(const CommandArgs& in, CommandResult& out) {
  // These copies own the texts until the command returns, so the pointers handed to the engine
  // stay valid for the whole call.
  OwnedText url = in.Text(1), method = in.Text(2), mime = in.Text(3);
  wkeWebUrlRequestPtr request =
      engine::wkeNetCreateWebUrlRequest(Unchanged(url.get()), Unchanged(method.get()), Unchanged(mime.get()));
  // The program gets the request as a plain number and hands it back as argument 1 of
  // AddHttpHeaderFieldToUrlRequest; a null request is stored as 0. The cast compiles only where a
  // pointer fits in 32 bits.
  out.SetUint(reinterpret_cast<uint32_t>(request));
}

void ChangeRequestUrl(const CommandArgs& in, CommandResult&) {
  OwnedText url = in.Text(2);
  engine::wkeNetChangeRequestUrl(JobArg(in), Unchanged(url.get()));
}

void ContinueJob(const CommandArgs& in, CommandResult&) { engine::wkeNetContinueJob(JobArg(in)); }

void GetHttpHeaderField(const CommandArgs& in, CommandResult& out) {
  OwnedText key = in.Text(2);
  out.SetText(NewText(engine::wkeNetGetHTTPHeaderField(JobArg(in), Unchanged(key.get()))));
}

void GetMimeType(const CommandArgs& in, CommandResult& out) {
  // The engine writes the MIME type into a string supplied by the caller, so a zero-length one is
  // made first. This command owns it, and an early return added before the delete below would leak
  // it.
  wkeString mime = engine::wkeCreateStringW(nullptr, 0);
  engine::wkeNetGetMIMEType(JobArg(in), mime);
  // Copied before the string goes, which takes its bytes with it.
  OwnedText copy = NewText(engine::wkeGetString(mime));
  engine::wkeDeleteString(mime);
  out.SetText(std::move(copy));
}

void GetRequestMethod(const CommandArgs& in, CommandResult& out) {
  out.SetInt(engine::wkeNetGetRequestMethod(JobArg(in)));
}

void GetHttpStatusCode(const CommandArgs& in, CommandResult& out) {
  out.SetInt(engine::wkeNetGetHttpStatusCode(ResponseArg(in)));
}

void GetResponseUrl(const CommandArgs& in, CommandResult& out) {
  out.SetText(NewText(engine::wkeNetGetResponseUrl(ResponseArg(in))));
}

void GetExpectedContentLength(const CommandArgs& in, CommandResult& out) {
  out.SetInt(engine::wkeNetGetExpectedContentLength(ResponseArg(in)));
}

void CancelRequest(const CommandArgs& in, CommandResult&) { engine::wkeNetCancelRequest(JobArg(in)); }

void AddHttpHeaderFieldToUrlRequest(const CommandArgs& in, CommandResult&) {
  OwnedText name = in.Text(2), value = in.Text(3);
  engine::wkeNetAddHTTPHeaderFieldToUrlRequest(RequestArg(in), Unchanged(name.get()), Unchanged(value.get()));
}

void SetHttpHeaderField(const CommandArgs& in, CommandResult&) {
  OwnedText key = in.Text(2), value = in.Text(3);
  // Both conversions are named locals so that their buffers outlive the engine call. They are
  // declared after the texts they are built from and are therefore destroyed before them.
  engine_text::Utf16 wideKey(key.get()), wideValue(value.get());
  engine::wkeNetSetHTTPHeaderField(JobArg(in), wideKey.get(), wideValue.get(), in.Bool(4));
}

void SetHttpHeaderFieldW(const CommandArgs& in, CommandResult&) {
  OwnedBytes key = in.Bytes(2), value = in.Bytes(3);
  // The byte sets already hold UTF-16, so no code page is involved, unlike in SetHttpHeaderField;
  // the engine call is the same.
  engine_text::WideArgument wideKey(key.get()), wideValue(value.get());
  engine::wkeNetSetHTTPHeaderField(JobArg(in), wideKey.get(), wideValue.get(), in.Bool(4));
}

void SetMimeType(const CommandArgs& in, CommandResult&) {
  OwnedText type = in.Text(2);
  engine::wkeNetSetMIMEType(JobArg(in), Unchanged(type.get()));
}

void SetUrl(const CommandArgs& in, CommandResult&) {
  OwnedText url = in.Text(2);
  engine::wkeNetSetURL(JobArg(in), Unchanged(url.get()));
}

void SetData(const CommandArgs& in, CommandResult&) {
  // Taken as a byte set because the length travels with the data: zero bytes inside the body do
  // not end it, so 5 bytes with a zero in the middle are still passed as 5.
  OwnedBytes data = in.Bytes(2);
  // The engine copies the bytes before it returns, so the copy can go with the
  // command.
  engine::wkeNetSetData(JobArg(in), ByteSetData(data.get()), ByteSetLength(data.get()));
}

}  // namespace website
