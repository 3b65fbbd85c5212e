// The view operations behind the member commands: mostly one engine call each,
// with the text conversion of the command's form.
#include <cstring>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/convention/command_frame.h"
#include "browserbox/convention/engine_texts.h"
#include "browserbox/convention/proxy_record.h"
#include "browserbox/view/engine_view.h"
#include "browserbox/view/view_keys.h"

using engine_text::Copied;
using engine_text::FromUtf16;
using engine_text::FromUtf8;
using engine_text::Unchanged;
using engine_text::Utf16;
using engine_text::Utf8;
using engine_text::WideArgument;
using engine_text::WideResult;

// ---- View state ---------------------------------------------------------------------

HWND EngineView::GetHostHwnd() { return engine::wkeGetHostHWND(view_); }
// Copied hands the engine's bytes on in the encoding they arrive in. Methods that return program
// text go through FromUtf8 or FromUtf16 instead, as GetUrl and GetTitle do.
OwnedText EngineView::GetSource() { return Copied(engine::wkeGetSource(view_)); }

// Only the value is converted; the name goes through as given. The converted text is a temporary
// that lives until the end of the full expression, so the address from get() is good for this one
// call. Keeping that address in a variable for a later statement would leave it dangling. The same
// holds for each Utf8(...).get(), Utf16(...).get() and WideArgument(...).get() below.
void EngineView::SetDebugConfig(const char* name, const char* value) {
  engine::wkeSetDebugConfig(view_, Unchanged(name), Utf8(value).get());
}
// For a caller whose value is already UTF-8: converting it again would garble characters outside
// ASCII.
void EngineView::SetDebugConfigUtf8(const char* name, const char* value) {
  engine::wkeSetDebugConfig(view_, Unchanged(name), Unchanged(value));
}

// This switch and those that follow go straight to the engine; the methods keep no copy of the
// setting.
void EngineView::SetNavigationToNewWindowEnable(bool enabled) {
  engine::wkeSetNavigationToNewWindowEnable(view_, enabled);
}
void EngineView::SetMouseEnabled(bool enabled) { engine::wkeSetMouseEnabled(view_, enabled); }
void EngineView::SetTouchEnabled(bool enabled) { engine::wkeSetTouchEnabled(view_, enabled); }
void EngineView::SetNpapiPluginsEnabled(bool enabled) { engine::wkeSetNpapiPluginsEnabled(view_, enabled); }
void EngineView::SetHeadlessEnabled(bool enabled) { engine::wkeSetHeadlessEnabled(view_, enabled); }
void EngineView::SetDragEnable(bool enabled) { engine::wkeSetDragEnable(view_, enabled); }
void EngineView::SetDragDropEnable(bool enabled) { engine::wkeSetDragDropEnable(view_, enabled); }
void EngineView::SetMemoryCacheEnable(bool enabled) { engine::wkeSetMemoryCacheEnable(view_, enabled); }

void EngineView::SetViewProxy(int32_t type, const char* host, uint16_t port, const char* user,
                              const char* password) {
  // A null record means there is no proxy to hand over: the engine is then not called, and
  // whatever proxy setting the view had stays in force. Otherwise the record is owned here and
  // released on return, after the engine has read it.
  ProxyRecordPtr record = MakeProxyRecord(type, host, port, user, password);
  if (record) engine::wkeSetViewProxy(view_, record.get());
}

OwnedText EngineView::GetName() { return Copied(engine::wkeGetName(view_)); }
void EngineView::SetName(const char* name) { engine::wkeSetName(view_, Unchanged(name)); }
void EngineView::SleepView() { engine::wkeSleep(view_); }
void EngineView::WakeView() { engine::wkeWake(view_); }
bool EngineView::IsAwake() { return engine::wkeIsAwake(view_); }

// Both setters end in the engine's wide entry, so they differ only in how the argument becomes
// UTF-16: from program text here, from a byte set in the W form.
void EngineView::SetUserAgent(const char* agent) { engine::wkeSetUserAgentW(view_, Utf16(agent).get()); }
void EngineView::SetUserAgentW(const ByteSet* agent) {
  engine::wkeSetUserAgentW(view_, WideArgument(agent).get());
}
OwnedText EngineView::GetUserAgent() { return Copied(engine::wkeGetUserAgent(view_)); }

// ---- Loading ------------------------------------------------------------------------

void EngineView::LoadW(const ByteSet* url) { engine::wkeLoadW(view_, WideArgument(url).get()); }
// The text form uses the same wide entry as LoadW, so an address takes the same path through the
// engine whichever command supplied it. LoadUrl, LoadHtml and LoadFile are paired with their W
// forms in the same way.
void EngineView::Load(const char* url) { engine::wkeLoadW(view_, Utf16(url).get()); }
void EngineView::LoadUrlW(const ByteSet* url) { engine::wkeLoadURLW(view_, WideArgument(url).get()); }
void EngineView::LoadUrl(const char* url) { engine::wkeLoadURLW(view_, Utf16(url).get()); }
void EngineView::LoadHtmlW(const ByteSet* html) { engine::wkeLoadHTMLW(view_, WideArgument(html).get()); }
void EngineView::LoadHtml(const char* html) { engine::wkeLoadHTMLW(view_, Utf16(html).get()); }

// The engine's entry for this takes narrow text, so both arguments become UTF-8 here rather than
// UTF-16 as in LoadHtml. Both temporaries last until the call returns.
void EngineView::LoadHtmlWithBaseUrl(const char* html, const char* baseUrl) {
  engine::wkeLoadHtmlWithBaseUrl(view_, Utf8(html).get(), Utf8(baseUrl).get());
}
// Both texts must already be UTF-8, since nothing is converted on the way.
void EngineView::LoadHtmlWithBaseUrlUtf8(const char* html, const char* baseUrl) {
  engine::wkeLoadHtmlWithBaseUrl(view_, Unchanged(html), Unchanged(baseUrl));
}

void EngineView::LoadFileW(const ByteSet* fileName) {
  engine::wkeLoadFileW(view_, WideArgument(fileName).get());
}
void EngineView::LoadFile(const char* fileName) { engine::wkeLoadFileW(view_, Utf16(fileName).get()); }

// Post data goes as it is; an empty one as a null address and length 0.
void EngineView::PostUrlW(const ByteSet* url, const ByteSet* postData) {
  // Only the URL is converted. The cast changes the pointer's type, not the data, and the length
  // travels beside the address, so zero bytes inside the data do not cut it short.
  engine::wkePostURLW(view_, WideArgument(url).get(), reinterpret_cast<const char*>(ByteSetData(postData)),
                      ByteSetLength(postData));
}
void EngineView::PostUrl(const char* url, const ByteSet* postData) {
  engine::wkePostURLW(view_, Utf16(url).get(), reinterpret_cast<const char*>(ByteSetData(postData)),
                      ByteSetLength(postData));
}

// Makes the same engine call as GetUrl but leaves the text in UTF-8, for callers that do their own
// decoding.
OwnedText EngineView::GetUrlUtf8() { return Copied(engine::wkeGetURL(view_)); }
OwnedText EngineView::GetUrl() { return FromUtf8(engine::wkeGetURL(view_)); }
// The loading queries ask the engine at each call and hold no state here, so two in a row may give
// different answers while a page is loading.
bool EngineView::IsLoading() { return engine::wkeIsLoading(view_); }
bool EngineView::IsLoadingSucceeded() { return engine::wkeIsLoadingSucceeded(view_); }
bool EngineView::IsLoadingFailed() { return engine::wkeIsLoadingFailed(view_); }
bool EngineView::IsLoadingCompleted() { return engine::wkeIsLoadingCompleted(view_); }
bool EngineView::IsDocumentReady() { return engine::wkeIsDocumentReady(view_); }
void EngineView::StopLoading() { engine::wkeStopLoading(view_); }
void EngineView::Reload() { engine::wkeReload(view_); }
// Both title forms read the engine's wide title: this one converts it to program text, GetTitleW
// returns it as wide bytes.
OwnedText EngineView::GetTitle() { return FromUtf16(engine::wkeGetTitleW(view_)); }
OwnedBytes EngineView::GetTitleW() { return WideResult(engine::wkeGetTitleW(view_)); }
// The size of the view, not of the page. CapturePageBitmap reads this pair before it resizes the
// view to the content size, and uses it to restore the view afterwards.
int32_t EngineView::GetWidth() { return engine::wkeGetWidth(view_); }
int32_t EngineView::GetHeight() { return engine::wkeGetHeight(view_); }
// The size of the page's content, which may be larger than the view. CapturePageBitmap takes its
// image size from this pair at 4 bytes a pixel: 1000 x 2000 gives 8,000,000 bytes.
int32_t EngineView::GetContentWidth() { return engine::wkeGetContentWidth(view_); }
int32_t EngineView::GetContentHeight() { return engine::wkeGetContentHeight(view_); }
bool EngineView::CanGoBack() { return engine::wkeCanGoBack(view_); }
bool EngineView::GoBack() { return engine::wkeGoBack(view_); }
bool EngineView::CanGoForward() { return engine::wkeCanGoForward(view_); }
bool EngineView::GoForward() { return engine::wkeGoForward(view_); }

// ---- Editing ------------------------------------------------------------------------

void EngineView::EditorSelectAll() { engine::wkeEditorSelectAll(view_); }
void EngineView::EditorUnSelect() { engine::wkeEditorUnSelect(view_); }
void EngineView::EditorCopy() { engine::wkeEditorCopy(view_); }
void EngineView::EditorCut() { engine::wkeEditorCut(view_); }
void EngineView::EditorPaste() { engine::wkeEditorPaste(view_); }
void EngineView::EditorDelete() { engine::wkeEditorDelete(view_); }
void EngineView::EditorUndo() { engine::wkeEditorUndo(view_); }
void EngineView::EditorRedo() { engine::wkeEditorRedo(view_); }
// The DC that PaintHostWindow copies from. It remains the engine's; that function uses it without
// releasing it, and a caller should do the same.
HDC EngineView::GetViewDC() { return engine::wkeGetViewDC(view_); }

// ---- Cookies and storage ------------------------------------------------------------

OwnedText EngineView::GetCookie() { return FromUtf8(engine::wkeGetCookie(view_)); }
// Reads the engine's wide cookie entry directly, whereas GetCookie takes the narrow one and
// converts from UTF-8.
OwnedBytes EngineView::GetCookieW() { return WideResult(engine::wkeGetCookieW(view_)); }
// URL and cookie both reach the engine as the caller's bytes, without conversion.
void EngineView::SetCookie(const char* url, const char* cookie) {
  engine::wkeSetCookie(view_, Unchanged(url), Unchanged(cookie));
}
void EngineView::SetCookieEnabled(bool enabled) { engine::wkeSetCookieEnabled(view_, enabled); }
bool EngineView::IsCookieEnabled() { return engine::wkeIsCookieEnabled(view_); }
// The engine has only a wide entry in use here for each storage path, so the W form and the text
// form of these setters meet in one call and differ in the conversion alone.
void EngineView::SetCookieJarPathW(const ByteSet* directory) {
  engine::wkeSetCookieJarPath(view_, WideArgument(directory).get());
}
void EngineView::SetCookieJarPath(const char* directory) {
  engine::wkeSetCookieJarPath(view_, Utf16(directory).get());
}
void EngineView::SetCookieJarFullPathW(const ByteSet* path) {
  engine::wkeSetCookieJarFullPath(view_, WideArgument(path).get());
}
void EngineView::SetCookieJarFullPath(const char* path) {
  engine::wkeSetCookieJarFullPath(view_, Utf16(path).get());
}
void EngineView::SetLocalStorageFullPathW(const ByteSet* path) {
  engine::wkeSetLocalStorageFullPath(view_, WideArgument(path).get());
}
void EngineView::SetLocalStorageFullPath(const char* path) {
  engine::wkeSetLocalStorageFullPath(view_, Utf16(path).get());
}
void EngineView::SetMediaVolume(float volume) { engine::wkeSetMediaVolume(view_, volume); }
float EngineView::GetMediaVolume() { return engine::wkeGetMediaVolume(view_); }
void EngineView::SetViewFocus() { engine::wkeSetFocus(view_); }
void EngineView::KillViewFocus() { engine::wkeKillFocus(view_); }

// ---- Script and frames --------------------------------------------------------------

jsValue EngineView::RunJsW(const ByteSet* script) { return engine::wkeRunJSW(view_, WideArgument(script).get()); }
// Program text is widened for the wide entry; RunJsUtf8 skips the conversion by using the narrow
// one. The result is the engine's own jsValue, not a converted number or text.
jsValue EngineView::RunJs(const char* script) { return engine::wkeRunJSW(view_, Utf16(script).get()); }
jsValue EngineView::RunJsUtf8(const char* script) { return engine::wkeRunJS(view_, Unchanged(script)); }
jsValue EngineView::RunJsByFrameUtf8(wkeWebFrameHandle frame, const char* script, bool inClosure) {
  return engine::wkeRunJsByFrame(view_, frame, Unchanged(script), inClosure);
}
// The engine's frame entry takes narrow text, so program text becomes UTF-8 here; RunJsByFrameUtf8
// passes a script that already is.
jsValue EngineView::RunJsByFrame(wkeWebFrameHandle frame, const char* script, bool inClosure) {
  return engine::wkeRunJsByFrame(view_, frame, Utf8(script).get(), inClosure);
}
// The result comes back through `context`, so the caller must supply the address of a pointer the
// engine can write to.
void EngineView::GetMainWorldScriptContext(wkeWebFrameHandle frame, void** context) {
  engine::wkeWebFrameGetMainWorldScriptContext(view_, frame, context);
}
jsExecState EngineView::GlobalExec() { return engine::wkeGlobalExec(view_); }
void EngineView::SetZoomFactor(float factor) { engine::wkeSetZoomFactor(view_, factor); }
float EngineView::GetZoomFactor() { return engine::wkeGetZoomFactor(view_); }
void EngineView::SetEditable(bool editable) { engine::wkeSetEditable(view_, editable); }
int32_t EngineView::GetCursorInfoType() { return engine::wkeGetCursorInfoType(view_); }

// The library's own entries hold addresses it frees, calls and writes through: a
// program's value there would be taken for one of them.
void EngineView::SetUserKeyValue(const char* key, int32_t value) {
  // A library key is refused silently: the caller gets no sign that nothing was stored. The match
  // is exact, so "kvhWnd" is refused while "kvhwnd" is stored as a key of the program's own.
  if (view_key::IsLibraryKey(Unchanged(key))) return;
  // The number itself is stored in the pointer-sized slot, not the address of a number, so there
  // is nothing to allocate or free. GetUserKeyValue reverses the cast.
  engine::wkeSetUserKeyValue(view_, Unchanged(key), reinterpret_cast<void*>(value));
}
// Reading is not filtered: a program may ask for a library key, and "kvhWnd" then gives the stored
// value as a number.
int32_t EngineView::GetUserKeyValue(const char* key) {
  return reinterpret_cast<int32_t>(engine::wkeGetUserKeyValue(view_, Unchanged(key)));
}

// The engine keeps the strings it is given here; they are not released.
void EngineView::SetDragFiles(int32_t clientX, int32_t clientY, int32_t screenX, int32_t screenY,
                              const void* paths) {
  int32_t count = ArrayElementCount(paths);
  auto* texts = static_cast<const char* const*>(ArrayElements(paths));
  // Room for at least one entry, so that an empty list still gives the engine an allocated array,
  // with count 0. In a 32-bit process 3 paths take 12 bytes and none take 4.
  auto* strings = static_cast<wkeString*>(AllocZeroed(sizeof(wkeString) * (count > 0 ? count : 1)));
  for (int32_t i = 0; i < count; ++i) {
    // The paths are GBK text. The wide copy is released at the end of each turn of the loop, so
    // the engine's string has to be made from it within the same turn.
    OwnedBytes wide = TextToWide(texts[i], kGbkCodePage);
    strings[i] = engine::wkeCreateStringW(WideChars(wide), lstrlenW(WideChars(wide)) * 2);
  }
  POINT client = {clientX, clientY};
  POINT screen = {screenX, screenY};
  // The engine takes the two points by address; they are locals and last only until this method
  // returns.
  engine::wkeSetDragFiles(view_, &client, &screen, strings, count);
  // Frees the array alone, not the strings it lists.
  FreeBlock(strings);
}

wkeWebFrameHandle EngineView::GetMainFrame() { return engine::wkeWebFrameGetMainFrame(view_); }
void EngineView::SetCspCheckEnable(bool enabled) { engine::wkeSetCspCheckEnable(view_, enabled); }
void EngineView::SetViewNetInterface(const char* netInterface) {
  engine::wkeSetViewNetInterface(view_, Unchanged(netInterface));
}
bool EngineView::IsMainFrame(wkeWebFrameHandle frame) { return engine::wkeIsMainFrame(view_, frame); }
bool EngineView::IsWebRemoteFrame(wkeWebFrameHandle frame) { return engine::wkeIsWebRemoteFrame(view_, frame); }
void EngineView::GC(int32_t delayMs) { engine::wkeGC(view_, delayMs); }

// All three values go to the engine at every call; nothing here chooses among them by `device`.
void EngineView::SetDeviceParameter(const char* device, const char* textParameter, int32_t intParameter,
                                    float floatParameter) {
  engine::wkeSetDeviceParameter(view_, Unchanged(device), Unchanged(textParameter), intParameter,
                                floatParameter);
}

void EngineView::AddPluginDirectory(const char* directory) {
  engine::wkeAddPluginDirectory(view_, Utf16(directory).get());
}
void EngineView::AddPluginDirectoryW(const ByteSet* directory) {
  engine::wkeAddPluginDirectory(view_, WideArgument(directory).get());
}
jsExecState EngineView::GetGlobalExecByFrame(wkeWebFrameHandle frame) {
  return engine::wkeGetGlobalExecByFrame(view_, frame);
}
void EngineView::InsertCssByFrame(wkeWebFrameHandle frame, const char* css) {
  engine::wkeInsertCSSByFrame(view_, frame, Utf8(css).get());
}
// The interval is in seconds, whereas the delay of GC is in milliseconds.
void EngineView::SetResourceGc(int32_t intervalSec) { engine::wkeSetResourceGc(view_, intervalSec); }
// Returned without conversion, as in GetUrlUtf8.
OwnedText EngineView::GetFrameUrl(wkeWebFrameHandle frame) { return Copied(engine::wkeGetFrameUrl(view_, frame)); }
bool EngineView::IsProcessingUserGesture() { return engine::wkeIsProcessingUserGesture(view_); }
// The cast does not check the number, so `command` must be one of the values of wkeCookieCommand.
void EngineView::PerformCookieCommand(int32_t command) {
  engine::wkePerformCookieCommand(view_, static_cast<wkeCookieCommand>(command));
}
// Each of the two forms has the engine serialise the page anew; they differ only in whether the
// UTF-8 result is converted.
OwnedText EngineView::SerializeToMhtml() { return FromUtf8(engine::wkeUtilSerializeToMHTML(view_)); }
OwnedText EngineView::SerializeToMhtmlUtf8() { return Copied(engine::wkeUtilSerializeToMHTML(view_)); }
