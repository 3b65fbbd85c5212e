// Loading, the page's URL, title, source and state, history, painting and editing.

#include "call_log.h"
#include "exports.h"
#include "fetch.h"
#include "loader.h"
#include "painting.h"
#include "text.h"
#include "view.h"
#include "witness.h"

namespace {

// Shared by the calls that load an address without a body. The request's kind stays at its
// default, and NormalizeUrl runs before StartLoad sees the address.
void LoadUrl(View* v, const std::string& url, wkeNavigationType type) {
  LoadRequest r;
  r.url = NormalizeUrl(url);
  r.navigationType = type;
  StartLoad(v, r);
}

void LoadHtml(View* v, const std::wstring& html, const std::string& baseUrl) {
  LoadRequest r;
  r.kind = LoadRequest::kHtml;
  r.html = html;
  // An empty base becomes about:blank, so the request has an address either way. Unlike in
  // LoadUrl, the base is passed on without NormalizeUrl.
  r.url = baseUrl.empty() ? "about:blank" : baseUrl;
  StartLoad(v, r);
}

bool LooksLikePath(const std::wstring& s) {
  return (s.size() > 2 && s[1] == L':' && (s[2] == L'\\' || s[2] == L'/')) || s.compare(0, 2, L"\\\\") == 0;
}

}  // namespace

ENGINE_EXPORT void __cdecl wkeLoadURLW(wkeWebView view, const wchar_t* url) {
  std::string u = ToUtf8(ArgWide(url, __func__));
  Record("wkeLoadURLW(%s, %s)", ViewName(view).c_str(), u.c_str());
  if (View* v = ArgView(view, __func__)) LoadUrl(v, u, WKE_NAVIGATION_TYPE_OTHER);
}

// A URL, or a local path.
ENGINE_EXPORT void __cdecl wkeLoadW(wkeWebView view, const wchar_t* url) {
  std::wstring target = ArgWide(url, __func__);
  Record("wkeLoadW(%s, %s)", ViewName(view).c_str(), ToUtf8(target).c_str());
  View* v = ArgView(view, __func__);
  if (!v) return;
  // A path is turned into a file URL first, and both forms then go through NormalizeUrl in
  // LoadUrl.
  LoadUrl(v, LooksLikePath(target) ? FileUrlOfPath(target) : ToUtf8(target), WKE_NAVIGATION_TYPE_OTHER);
}

// Unlike wkeLoadW, this does not test the form of the name: whatever is given, even a relative
// name, is converted as a path.
ENGINE_EXPORT void __cdecl wkeLoadFileW(wkeWebView view, const wchar_t* fileName) {
  std::wstring path = ArgWide(fileName, __func__);
  Record("wkeLoadFileW(%s, %s)", ViewName(view).c_str(), ToUtf8(path).c_str());
  if (View* v = ArgView(view, __func__)) LoadUrl(v, FileUrlOfPath(path), WKE_NAVIGATION_TYPE_OTHER);
}

ENGINE_EXPORT void __cdecl wkeLoadHTMLW(wkeWebView view, const wchar_t* html) {
  std::wstring text = ArgWide(html, __func__);
  // Only the length is logged, in UTF-16 units, so a character outside the basic plane counts as
  // two.
  Record("wkeLoadHTMLW(%s, %u chars)", ViewName(view).c_str(), (unsigned)text.size());
  if (View* v = ArgView(view, __func__)) LoadHtml(v, text, std::string());
}

ENGINE_EXPORT void __cdecl wkeLoadHtmlWithBaseUrl(wkeWebView view, const char* html, const char* baseUrl) {
  std::string base = ArgUtf8(baseUrl, __func__);
  Record("wkeLoadHtmlWithBaseUrl(%s, %u bytes, %s)", ViewName(view).c_str(), (unsigned)ArgUtf8(html, __func__).size(),
         base.c_str());
  if (View* v = ArgView(view, __func__)) LoadHtml(v, FromUtf8(ArgUtf8(html, __func__)), base);
}

ENGINE_EXPORT void __cdecl wkePostURLW(wkeWebView view, const wchar_t* url, const char* postData, int postLen) {
  std::string u = ToUtf8(ArgWide(url, __func__));
  Record("wkePostURLW(%s, %s, %s, %d)", ViewName(view).c_str(), u.c_str(), postData ? "data" : "null", postLen);
  View* v = ArgView(view, __func__);
  if (!v) return;
  LoadRequest r;
  r.kind = LoadRequest::kPost;
  r.url = NormalizeUrl(u);
  // Copied by length, not up to a zero byte, so binary bodies stay whole and the request does not
  // depend on the caller's buffer. With a null pointer or a length of zero or less the body stays
  // empty, but the load is still a POST.
  if (postData && postLen > 0) r.postData.assign(postData, (size_t)postLen);
  r.navigationType = WKE_NAVIGATION_TYPE_FORMSUBMIT;
  StartLoad(v, r);
}

ENGINE_EXPORT void __cdecl wkeStopLoading(wkeWebView view) {
  Record("wkeStopLoading(%s)", ViewName(view).c_str());
  if (View* v = ArgView(view, __func__)) StopLoad(v);
}

ENGINE_EXPORT void __cdecl wkeReload(wkeWebView view) {
  Record("wkeReload(%s)", ViewName(view).c_str());
  if (View* v = ArgView(view, __func__)) ReloadPage(v);
}

ENGINE_EXPORT BoolWord __cdecl wkeCanGoBack(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // Index 0 is the oldest entry, so there is nothing to go back to from it.
  return Answer(v && v->historyIndex > 0);
}

ENGINE_EXPORT BoolWord __cdecl wkeCanGoForward(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // With three entries, index 1 gives 2 < 3 and answers true, while index 2 gives 3 < 3 and
  // answers false. The cast keeps the comparison signed.
  return Answer(v && v->historyIndex + 1 < (int)v->history.size());
}

ENGINE_EXPORT BoolWord __cdecl wkeGoBack(wkeWebView view) {
  Record("wkeGoBack(%s)", ViewName(view).c_str());
  View* v = ArgView(view, __func__);
  // The history is touched only for an accepted view, and the answer is what GoBackInHistory
  // reports.
  return Answer(v && GoBackInHistory(v));
}

ENGINE_EXPORT BoolWord __cdecl wkeGoForward(wkeWebView view) {
  Record("wkeGoForward(%s)", ViewName(view).c_str());
  View* v = ArgView(view, __func__);
  return Answer(v && GoForwardInHistory(v));
}

ENGINE_EXPORT const char* __cdecl wkeGetURL(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // The pointer leads into the view's own string, so it must be copied before the URL changes or
  // the view is destroyed. Null means that no URL has been set, which differs from an empty one.
  return v && v->hasUrl ? v->url.c_str() : nullptr;
}

// Null while the page has no <title>.
ENGINE_EXPORT const wchar_t* __cdecl wkeGetTitleW(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // An empty <title> element gives an empty string, not null. The text belongs to the view's
  // document and lasts no longer than that title does.
  return v && v->hasDocument && v->document.hasTitle ? v->document.title.c_str() : nullptr;
}

// The page as UTF-8.
ENGINE_EXPORT const char* __cdecl wkeGetSource(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return v && v->hasDocument ? v->sourceUtf8.c_str() : nullptr;
}

ENGINE_EXPORT const char* __cdecl wkeUtilSerializeToMHTML(wkeWebView view) {
  View* v = ArgView(view, __func__);
  if (!v || !v->hasDocument) return nullptr;
  // Shared by all views: the next successful call replaces the text an earlier one returned, so
  // the caller must copy it first.
  static std::string archive;
  // A MIME delimiter is the boundary with two dashes in front, so "----standin" appears as
  // "------standin" before the part, and with two more dashes behind it at the end. The source
  // goes in unencoded as the only part.
  archive = "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"----standin\"\r\n\r\n"
            "------standin\r\nContent-Type: text/html; charset=utf-8\r\nContent-Location: " +
            v->url + "\r\n\r\n" + v->sourceUtf8 + "\r\n------standin--\r\n";
  return archive.c_str();
}

ENGINE_EXPORT BoolWord __cdecl wkeIsLoading(wkeWebView view) {
  View* v = ArgView(view, __func__);
  // Loading, succeeded, failed, completed and document-ready are separate flags of the view; these
  // getters only read them and leave no log entry, so polling does not disturb a recorded
  // sequence.
  return Answer(v && v->loading);
}

ENGINE_EXPORT BoolWord __cdecl wkeIsLoadingSucceeded(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return Answer(v && v->succeeded);
}

ENGINE_EXPORT BoolWord __cdecl wkeIsLoadingFailed(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return Answer(v && v->failed);
}

ENGINE_EXPORT BoolWord __cdecl wkeIsLoadingCompleted(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return Answer(v && v->completed);
}

ENGINE_EXPORT BoolWord __cdecl wkeIsDocumentReady(wkeWebView view) {
  View* v = ArgView(view, __func__);
  return Answer(v && v->documentReady);
}

// ---- Painting
ENGINE_EXPORT HDC __cdecl wkeGetViewDC(wkeWebView view) {
  View* v = ArgView(view, __func__);
  if (!v) return nullptr;
  // Must come before the DC is handed out, or the caller could copy pixels from before the latest
  // change.
  RedrawIfDirty(v);
  // The DC remains part of the view's surface; the caller borrows it and must not delete it.
  return v->surface.dc;
}

ENGINE_EXPORT void __cdecl wkeRepaintIfNeeded(wkeWebView view) {
  if (View* v = ArgView(view, __func__)) RedrawIfDirty(v);
}

ENGINE_EXPORT void __cdecl wkePaint(wkeWebView view, void* bits, int pitch) {
  Record("wkePaint(%s, %s, %d)", ViewName(view).c_str(), bits ? "buffer" : "null", pitch);
  if (View* v = ArgView(view, __func__)) CopyPixels(v, bits, pitch);
}

// ---- Editing commands, recorded
#define EDITOR_COMMAND(name) \
  ENGINE_EXPORT void __cdecl name(wkeWebView view) {   \
    Record(#name "(%s)", ViewName(view).c_str());       \
    ArgView(view, #name);                                \
  }
// Each command only logs its name and checks the view: no selection, clipboard or page text
// changes. The macro passes #name, so the log and ArgView get the same spelling as the export.
EDITOR_COMMAND(wkeEditorSelectAll)
EDITOR_COMMAND(wkeEditorUnSelect)
EDITOR_COMMAND(wkeEditorCopy)
EDITOR_COMMAND(wkeEditorCut)
EDITOR_COMMAND(wkeEditorPaste)
EDITOR_COMMAND(wkeEditorDelete)
EDITOR_COMMAND(wkeEditorUndo)
EDITOR_COMMAND(wkeEditorRedo)
#undef EDITOR_COMMAND
