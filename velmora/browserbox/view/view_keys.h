#pragma once
// Keys of the engine's per-view key/value store under which an EngineView keeps
// its own state. Programs share the same store through the key commands, so the
// library's keys all begin with "kv".

namespace view_key {

constexpr const char kHostWindow[] = "kvhWnd";
constexpr const char kPreviousProc[] = "kvOldPorc";  // spelt as stored views expect it
constexpr const char kBorderlessResize[] = "kvIsZoom";
constexpr const char kMaxRect[] = "kvMaxRect";
constexpr const char kTrackMaxSize[] = "kvTrackMaxSize";
constexpr const char kTrackMinSize[] = "kvTrackMinSize";

// Forwarder keys: each holds the forwarder through which the engine calls one callback.
constexpr const char kOnTitleChange[] = "kvOnTitleChange";
constexpr const char kOnUrlChange[] = "kvOnUrlChange";
constexpr const char kOnUrlChange2[] = "kvOnUrlChange2";
constexpr const char kOnAlertBox[] = "kvOnAlertBox";
constexpr const char kOnConfirmBox[] = "kvOnConfirmBox";
constexpr const char kOnPromptBox[] = "kvOnPromptBox";
constexpr const char kOnNavigation[] = "kvOnNavigation";
constexpr const char kOnCreateView[] = "kvOnCreateView";
constexpr const char kOnDocumentReady[] = "kvOnDocumentReady";
constexpr const char kOnDocumentReady2[] = "kvOnDocumentReady2";
constexpr const char kOnLoadingFinish[] = "kvOnLoadingFinish";
constexpr const char kOnDownload[] = "kvOnDownload";
constexpr const char kOnConsole[] = "kvOnConsole";
constexpr const char kOnLoadUrlBegin[] = "kvOnLoadUrlBegin";
constexpr const char kOnLoadUrlEnd[] = "kvOnLoadUrlEnd";
constexpr const char kOnPaintUpdate[] = "kvOnPaintUpdate";
constexpr const char kOnDidCreateScriptContext[] = "kvOnDidCreateScriptContext";
constexpr const char kOnWillReleaseScriptContext[] = "kvOnWillReleaseScriptContext";
constexpr const char kOnResponse[] = "kvOnResponse";
constexpr const char kOnMouseOverUrlChanged[] = "kvOnMouseOverUrlChanged";
constexpr const char kOnWillMediaLoad[] = "kvOnWillMediaLoad";
constexpr const char kOnShowDevtools[] = "kvOnShowDevtools";
constexpr const char kOnNetGetFavicon[] = "kvOnNetGetFavicon";
constexpr const char kCookieVisitorCallback[] = "kvCookieVisitorCallback";

// Whether `key` is one of the names above, which programs may read but not write.
bool IsLibraryKey(const char* key);

}  // namespace view_key
