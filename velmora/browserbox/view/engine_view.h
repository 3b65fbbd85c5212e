// EngineView: the library's wrapper of one view of the web engine. It binds the
// view to a host window, turns the window's messages into engine input, paints
// the engine's image into the window, and offers one operation per member
// command. All of its per-view state lives in the engine's per-view key/value
// store; the wrapper itself holds only the view handle.
//
// Texts are GBK (null is the empty text); "W" operations take and give UTF-16
// in byte sets; "Utf8" operations pass the engine's UTF-8 through unchanged.
// Text and byte-set results are new blocks, never null.
#pragma once

#include <windows.h>

#include <cstdint>

#include "browserbox/convention/byte_set.h"
#include "browserbox/convention/memory.h"
#include "engine_api.h"

class EngineView {
 public:
  // ---- Window, input and painting --------------------------------------------------
  // Creates a view (initialising the engine first when needed) and binds it to
  // `window`; without a window the view is window-less. False when the wrapper
  // already has a view, the window is not a window, or the engine made no view.
  bool AttachView(HWND window = nullptr, bool transparent = false);
  // Replaces the handle the operations use. The view held before is neither
  // destroyed nor detached; the view this wrapper attached goes on serving its
  // window and is still the one DestroyView destroys.
  void SetViewHandle(wkeWebView view) { view_ = view; }
  // The view that AttachView made, whatever handle the operations use; 0 when none.
  wkeWebView AttachedView() const { return attached_; }
  // Gives the host window its previous procedure back, releases the forwarders
  // and the size blocks, and destroys the view this wrapper attached. Nothing
  // without one: a view it was only handed is not its to destroy.
  void DestroyView();
  void ReleaseAllCallbacks();

  LRESULT HandleHostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Fills the maximised position and size: 0 when filled, 1 when none is set.
  int ApplyMaxRect(HWND window, MINMAXINFO* info);
  // Hit-test code of a screen point for a borderless, resizable window.
  int BorderlessHitTest(HWND window, LPARAM lParam);
  void SetMaxRect(int32_t left, int32_t top, int32_t width, int32_t height);
  void SetBorderlessResize(bool enabled);
  void SetMaxTrackSize(int32_t width, int32_t height);
  void SetMinTrackSize(int32_t width, int32_t height);

  // ---- View state -------------------------------------------------------------------
  wkeWebView GetViewHandle() const { return view_; }
  HWND GetHostHwnd();
  OwnedText GetSource();
  void SetDebugConfig(const char* name, const char* value);
  void SetDebugConfigUtf8(const char* name, const char* value);
  void SetNavigationToNewWindowEnable(bool enabled);
  void SetMouseEnabled(bool enabled);
  void SetTouchEnabled(bool enabled);
  void SetNpapiPluginsEnabled(bool enabled);
  void SetHeadlessEnabled(bool enabled);
  void SetDragEnable(bool enabled);
  void SetDragDropEnable(bool enabled);
  void SetMemoryCacheEnable(bool enabled);
  void SetViewProxy(int32_t type, const char* host, uint16_t port, const char* user, const char* password);
  OwnedText GetName();
  void SetName(const char* name);
  void SleepView();
  void WakeView();
  bool IsAwake();
  void SetUserAgent(const char* agent);
  void SetUserAgentW(const ByteSet* agent);
  OwnedText GetUserAgent();

  // ---- Loading ------------------------------------------------------------------------
  void LoadW(const ByteSet* url);
  void Load(const char* url);
  void LoadUrlW(const ByteSet* url);
  void LoadUrl(const char* url);
  void LoadHtmlW(const ByteSet* html);
  void LoadHtml(const char* html);
  void LoadHtmlWithBaseUrl(const char* html, const char* baseUrl);
  void LoadHtmlWithBaseUrlUtf8(const char* html, const char* baseUrl);
  void LoadFileW(const ByteSet* fileName);
  void LoadFile(const char* fileName);
  void PostUrlW(const ByteSet* url, const ByteSet* postData);
  void PostUrl(const char* url, const ByteSet* postData);
  OwnedText GetUrlUtf8();
  OwnedText GetUrl();
  bool IsLoading();
  bool IsLoadingSucceeded();
  bool IsLoadingFailed();
  bool IsLoadingCompleted();
  bool IsDocumentReady();
  void StopLoading();
  void Reload();
  OwnedText GetTitle();
  OwnedBytes GetTitleW();
  int32_t GetWidth();
  int32_t GetHeight();
  int32_t GetContentWidth();
  int32_t GetContentHeight();
  bool CanGoBack();
  bool GoBack();
  bool CanGoForward();
  bool GoForward();

  // ---- Editing ------------------------------------------------------------------------
  void EditorSelectAll();
  void EditorUnSelect();
  void EditorCopy();
  void EditorCut();
  void EditorPaste();
  void EditorDelete();
  void EditorUndo();
  void EditorRedo();
  HDC GetViewDC();

  // ---- Cookies and storage ------------------------------------------------------------
  OwnedText GetCookie();
  OwnedBytes GetCookieW();
  void SetCookie(const char* url, const char* cookie);
  void SetCookieEnabled(bool enabled);
  bool IsCookieEnabled();
  void SetCookieJarPathW(const ByteSet* directory);
  void SetCookieJarPath(const char* directory);
  void SetCookieJarFullPathW(const ByteSet* path);
  void SetCookieJarFullPath(const char* path);
  void SetLocalStorageFullPathW(const ByteSet* path);
  void SetLocalStorageFullPath(const char* path);
  void SetMediaVolume(float volume);
  float GetMediaVolume();
  void SetViewFocus();
  void KillViewFocus();

  // ---- Script and frames --------------------------------------------------------------
  jsValue RunJsW(const ByteSet* script);
  jsValue RunJs(const char* script);
  jsValue RunJsUtf8(const char* script);
  jsValue RunJsByFrameUtf8(wkeWebFrameHandle frame, const char* script, bool inClosure);
  jsValue RunJsByFrame(wkeWebFrameHandle frame, const char* script, bool inClosure);
  // The engine writes the frame's main-world script context at `context`.
  void GetMainWorldScriptContext(wkeWebFrameHandle frame, void** context);
  jsExecState GlobalExec();
  void SetZoomFactor(float factor);
  float GetZoomFactor();
  void SetEditable(bool editable);
  int32_t GetCursorInfoType();
  // The per-view store, shared with the library's own "kv" keys: those read as
  // the library holds them, and writing one changes nothing.
  void SetUserKeyValue(const char* key, int32_t value);
  int32_t GetUserKeyValue(const char* key);
  // `paths` is a host array of GBK texts.
  void SetDragFiles(int32_t clientX, int32_t clientY, int32_t screenX, int32_t screenY, const void* paths);
  wkeWebFrameHandle GetMainFrame();
  void SetCspCheckEnable(bool enabled);
  void SetViewNetInterface(const char* netInterface);
  bool IsMainFrame(wkeWebFrameHandle frame);
  bool IsWebRemoteFrame(wkeWebFrameHandle frame);
  // The whole page as a BMP file (PageBitmapFile); the empty byte set without a view.
  OwnedBytes CapturePageBitmap();
  void GC(int32_t delayMs);
  void SetDeviceParameter(const char* device, const char* textParameter, int32_t intParameter,
                          float floatParameter);
  void AddPluginDirectory(const char* directory);
  void AddPluginDirectoryW(const ByteSet* directory);
  jsExecState GetGlobalExecByFrame(wkeWebFrameHandle frame);
  void InsertCssByFrame(wkeWebFrameHandle frame, const char* css);
  void SetResourceGc(int32_t intervalSec);
  OwnedText GetFrameUrl(wkeWebFrameHandle frame);
  bool IsProcessingUserGesture();
  void PerformCookieCommand(int32_t command);
  OwnedText SerializeToMhtml();
  OwnedText SerializeToMhtmlUtf8();

  // ---- Callbacks ----------------------------------------------------------------------
  // Each setter makes a forwarder to the subroutine (none for address 0), keeps it
  // under its key, registers it, and then releases the forwarder it replaced.
  // A tools window's and an icon fetch's forwarder belongs to its work instead,
  // which releases it after its one callback; the key names the latest.
  void VisitAllCookie(const void* subroutine, void* userData = nullptr);
  void OnTitleChanged(const void* subroutine, void* userData = nullptr);
  void OnUrlChanged(const void* subroutine, void* userData = nullptr);
  void OnUrlChanged2(const void* subroutine, void* userData = nullptr);
  void OnAlertBox(const void* subroutine, void* userData = nullptr);
  void OnConfirmBox(const void* subroutine, void* userData = nullptr);
  void OnPromptBox(const void* subroutine, void* userData = nullptr);
  void OnNavigation(const void* subroutine, void* userData = nullptr);
  void OnCreateView(const void* subroutine, void* userData = nullptr);
  void OnDocumentReady(const void* subroutine, void* userData = nullptr);
  void OnDocumentReady2(const void* subroutine, void* userData = nullptr);
  void OnLoadingFinish(const void* subroutine, void* userData = nullptr);
  void OnDownload(const void* subroutine, void* userData = nullptr);
  void OnConsole(const void* subroutine, void* userData = nullptr);
  void OnLoadUrlBegin(const void* subroutine, void* userData = nullptr);
  void OnLoadUrlEnd(const void* subroutine, void* userData = nullptr);
  void OnDidCreateScriptContext(const void* subroutine, void* userData = nullptr);
  void OnWillReleaseScriptContext(const void* subroutine, void* userData = nullptr);
  void OnNetResponse(const void* subroutine, void* userData = nullptr);
  void OnMouseOverUrlChanged(const void* subroutine, void* userData = nullptr);
  void OnWillMediaLoad(const void* subroutine, void* userData = nullptr);
  void ShowDevtoolsW(const void* subroutine, const ByteSet* path, void* userData = nullptr);
  void ShowDevtools(const void* subroutine, const char* path, void* userData = nullptr);
  int32_t NetGetFavicon(const void* subroutine, void* userData = nullptr);
  // The five subroutines, each optional (0): will redirect, did receive response,
  // did receive data, did fail, did finish loading. The request's forwarders are
  // released after it has failed or finished, or when the engine refuses it (answers 0).
  int32_t NetStartUrlRequest(wkeWebUrlRequestPtr request, void* userData, const void* willRedirect,
                             const void* didReceiveResponse, const void* didReceiveData, const void* didFail,
                             const void* didFinishLoading);

 private:
  void* KeyValue(const char* key) const;
  void SetKeyValue(const char* key, const void* value);
  // The forwarder now kept under a key, and the one it took the place of.
  struct ForwarderChange {
    struct CallbackThunk* current;
    struct CallbackThunk* replaced;
  };
  // Keeps a new forwarder to `subroutine` under `key` (none for address 0). The
  // caller tells the engine of the new one first, then releases the replaced one.
  ForwarderChange ChangeForwarder(const char* key, const void* subroutine, int argumentCount);
  void SetRegisteredCallback(int slot, const void* subroutine, void* userData);
  void SubclassHostWindow(HWND window);

  wkeWebView view_ = nullptr;
  wkeWebView attached_ = nullptr;
};

// Window property of a host window while a view is attached to it: the EngineView.
constexpr const char kEngineViewProperty[] = "wkeEThis";

// Initialises the engine and installs the Tab-key hook when the engine is not yet
// initialised.
void EnsureEngineInitialized();
