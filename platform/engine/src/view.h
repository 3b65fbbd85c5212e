// One engine view: its window, size, settings, key/value store, callbacks, page,
// history, cookies, script context and drawing surface. Handles are View addresses,
// checked against the live set before use.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "cookies.h"
#include "document.h"
#include "engine_api.h"

struct EngineViewTag {};
struct EngineFrameTag {
  struct View* view;
};
struct ExecState;

template <typename Fn>
struct CallbackSlot {
  Fn fn = nullptr;
  void* param = nullptr;
};

// Every callback a view can register. Mouse-over-URL and media-load are kept but
// never raised: the stand-in has no pointer over links and plays no media.
struct ViewCallbacks {
  CallbackSlot<wkeTitleChangedCallback> titleChanged;
  CallbackSlot<wkeURLChangedCallback> urlChanged;
  CallbackSlot<wkeURLChangedCallback2> urlChanged2;
  CallbackSlot<wkeAlertBoxCallback> alertBox;
  CallbackSlot<wkeConfirmBoxCallback> confirmBox;
  CallbackSlot<wkePromptBoxCallback> promptBox;
  CallbackSlot<wkeNavigationCallback> navigation;
  CallbackSlot<wkeCreateViewCallback> createView;
  CallbackSlot<wkeDocumentReadyCallback> documentReady;
  CallbackSlot<wkeDocumentReady2Callback> documentReady2;
  CallbackSlot<wkeLoadingFinishCallback> loadingFinish;
  CallbackSlot<wkeDownloadCallback> download;
  CallbackSlot<wkeConsoleCallback> console;
  CallbackSlot<wkeLoadUrlBeginCallback> loadUrlBegin;
  CallbackSlot<wkeLoadUrlEndCallback> loadUrlEnd;
  CallbackSlot<wkePaintUpdatedCallback> paintUpdated;
  CallbackSlot<wkeDidCreateScriptContextCallback> didCreateScriptContext;
  CallbackSlot<wkeWillReleaseScriptContextCallback> willReleaseScriptContext;
  CallbackSlot<wkeNetResponseCallback> netResponse;
  CallbackSlot<wkeMouseOverUrlChangedCallback> mouseOverUrlChanged;
  CallbackSlot<wkeWillMediaLoadCallback> willMediaLoad;
};

// What a history entry needs to load the page again.
struct LoadRequest {
  enum Kind { kUrl, kHtml, kPost } kind = kUrl;
  std::string url;       // UTF-8; for HTML the base URL ("about:blank" without one)
  std::wstring html;     // kHtml
  std::string postData;  // kPost
  wkeNavigationType navigationType = WKE_NAVIGATION_TYPE_OTHER;
  bool addToHistory = true;
};

struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  void* bits = nullptr;
  int width = 0, height = 0;  // of the bitmap (at least 1 by 1)
  bool dirty = true;
  bool paintPosted = false;
};

struct View : EngineViewTag {
  int serial = 0;
  DWORD thread = 0;           // the one that made it: the only one that may use it
  HWND taskWindow = nullptr;  // the owning thread's
  HWND host = nullptr;
  int width = 0, height = 0;
  int contentWidth = -1, contentHeight = -1;
  bool transparent = false;
  std::map<std::string, void*> userValues;
  std::map<std::string, std::string> settings;  // last value given to each setter
  ViewCallbacks callbacks;

  // Loading
  int loadGeneration = 0;
  bool loading = false, succeeded = false, failed = false, completed = false, documentReady = false;
  bool hasUrl = false;
  std::string url;  // UTF-8
  bool hasDocument = false;
  Document document;
  std::string sourceUtf8;
  std::vector<LoadRequest> history;
  int historyIndex = -1;

  // Settings the engine answers from
  std::string userAgent = "Mozilla/5.0 (Windows NT 6.1) StandinEngine/1.0";
  bool hasName = false;
  std::string name;
  float zoomFactor = 1.0f;
  float mediaVolume = 1.0f;
  bool awake = true;
  bool cookiesEnabled = true;
  CookieJar cookies;
  bool hasProxy = false;
  wkeProxy proxy = {};

  EngineFrameTag mainFrame{this};
  EngineFrameTag remoteFrame{this};  // only for wkeIsWebRemoteFrame
  int cursorType = 0;                // WkeCursorInfoPointer
  bool userGesture = false;
  ExecState* exec = nullptr;
  Surface surface;
};

// The live view behind a handle, or null.
View* FindView(wkeWebView handle);
// The same check for a view captured by a posted task.
bool IsLive(View* view, int serial);
View* CreateView();
void DestroyView(View* view);
int LiveViewCount();
int LoadingViewCount();
inline wkeWebView HandleOf(View* view) { return static_cast<wkeWebView>(view); }
void SetViewSetting(View* view, const char* key, const std::string& value);
