// The web engine's interface as this system uses it: its handle and record types,
// the callback types it calls back through, and the list of its 220 functions.
//
// Calling convention: every engine function and every callback is __cdecl (the
// caller removes the arguments). A callback takes the 32-bit argument words that
// kCallbackWords gives for its type; the library's forwarders re-push that many.
// Results: jsValue (64 bits) comes back in EDX:EAX, float and double in ST(0),
// bool in AL. A bool the engine answers is judged by its low byte only; a bool
// handed to the engine is one byte, 1 or 0.
//
// Ownership: the engine copies every text, record and block it is given, and owns
// every text it returns until the next call of the same kind.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// ---- Handles -------------------------------------------------------------------
// Opaque 32-bit handles of the engine; callers never look inside them.
typedef struct EngineViewTag* wkeWebView;
// A string object of the engine, not a character pointer: wkeGetString and wkeGetStringW give its
// characters, and wkeSetStringW replaces them. A handle made with wkeCreateStringW is given back
// with wkeDeleteString. Each handle type has its own tag struct, so the compiler rejects a string
// where a view or a job is expected.
typedef struct EngineStringTag* wkeString;
// Names one request that a view makes while loading. The load-begin, load-end and response
// callbacks receive it, and most wkeNet functions that inspect or change such a request take it.
typedef struct EngineNetJobTag* wkeNetJob;
// Names one frame inside a view. The functions that take a frame take the view as well, so the two
// have to be kept together.
typedef struct EngineFrameTag* wkeWebFrameHandle;
// A request that the program starts itself: made by wkeNetCreateWebUrlRequest, given headers by
// wkeNetAddHTTPHeaderFieldToUrlRequest and started by wkeNetStartUrlRequest. It is a different
// type from wkeNetJob, and the job functions do not accept it.
typedef struct EngineUrlRequestTag* wkeWebUrlRequestPtr;
// Reaches the program through the redirect and response callbacks of a URL request. Status code,
// response URL and expected length are read from this handle, not from the request.
typedef struct EngineUrlResponseTag* wkeWebUrlResponsePtr;
// The script state in which values are read and made. A native function gets it as its first
// argument; outside a callback it comes from wkeGlobalExec for a view or wkeGetGlobalExecByFrame
// for one frame.
typedef struct EngineExecStateTag* jsExecState;

// A script value: an opaque 64-bit handle of the engine.
typedef int64_t jsValue;

// ---- Enumerations (values as the library's constants give them) ------------------
enum jsType : int {
  // Zero is a real type here, so a result of jsTypeOf or jsArgType must be compared with a named
  // value and not tested for being non-zero.
  JSTYPE_NUMBER = 0,
  JSTYPE_STRING = 1,
  JSTYPE_BOOLEAN = 2,
  // A result of 3 alone does not tell an object from null or an array; jsIsNull and jsIsArray
  // separate those cases.
  JSTYPE_OBJECT = 3,  // also null and arrays, as script's own typeof says
  // Functions have their own value, so a test for JSTYPE_OBJECT does not match them, although
  // script can set properties on a function too.
  JSTYPE_FUNCTION = 4,
  JSTYPE_UNDEFINED = 5,
};

// Tells the navigation and create-view callbacks what set off the request. The fixed int base
// keeps it at four bytes, which is one argument word in the count of a forwarder.
enum wkeNavigationType : int {
  WKE_NAVIGATION_TYPE_LINKCLICK = 0,
  WKE_NAVIGATION_TYPE_FORMSUBMIT = 1,
  WKE_NAVIGATION_TYPE_BACKFORWARD = 2,
  WKE_NAVIGATION_TYPE_RELOAD = 3,
  // Separate from a first submission, so a handler that looks for every form post has to test both
  // values.
  WKE_NAVIGATION_TYPE_FORMRESUBMIT = 4,
  WKE_NAVIGATION_TYPE_OTHER = 5,
};

// Goes to wkeLoadingFinishCallback beside the reason text. Success is zero, so using the value as
// a truth test would give the opposite answer.
enum wkeLoadingResult : int {
  WKE_LOADING_SUCCEEDED = 0,
  WKE_LOADING_FAILED = 1,
  // A load that was stopped is reported apart from one that failed, so "not succeeded" does not by
  // itself mean an error.
  WKE_LOADING_CANCELED = 2,
};

// The numbers start at 1 and do not rise with severity: debug (4) and info (5) lie above error
// (3). A filter such as "level >= wkeLevelError" would let debug and info messages through, so
// levels have to be compared one by one.
enum wkeConsoleLevel : int {
  wkeLevelLog = 1,
  wkeLevelWarning = 2,
  wkeLevelError = 3,
  wkeLevelDebug = 4,
  wkeLevelInfo = 5,
  wkeLevelRevokedError = 6,
};

// The answer of wkeNetGetRequestMethod. Zero is not GET but the invalidation value, and GET, POST
// and PUT are the methods with a number of their own.
enum wkeRequestType : int {
  kWkeRequestTypeInvalidation = 0,
  kWkeRequestTypeGet = 1,
  kWkeRequestTypePost = 2,
  kWkeRequestTypePut = 3,
};

// Selects the action of wkePerformCookieCommand, which takes a view and returns nothing, so a
// caller learns of no failure through it.
enum wkeCookieCommand : int {
  wkeCookieCommandClearAllCookies = 0,
  // Session cookies are those without an expiry time, the ones for which a cookie visitor sees an
  // expiry of 0.
  wkeCookieCommandClearSessionCookies = 1,
  // This command and the next work in opposite directions: one writes the cookies held in memory
  // to the file, the other reads them from it.
  wkeCookieCommandFlushCookiesToFile = 2,
  wkeCookieCommandReloadCookiesFromFile = 3,
};

// Values for wkeProxy::type. That field is declared as int32_t, so an enum value converts to it
// without a cast, but the compiler does not check that a number stored there is one of these.
enum wkeProxyType : int {
  WKE_PROXY_NONE = 0,
  WKE_PROXY_HTTP = 1,
  WKE_PROXY_SOCKS4 = 2,
  // SOCKS4A extends SOCKS4 by letting the proxy resolve the host name, so the client needs no name
  // lookup of its own.
  WKE_PROXY_SOCKS4A = 3,
  WKE_PROXY_SOCKS5 = 4,
  WKE_PROXY_SOCKS5HOSTNAME = 5,
};

// Says which half of a wkePostBodyElement counts: the memory buffer for data, or the path with its
// start and length for a file.
enum wkeHttBodyElementType : int {
  wkeHttBodyElementTypeData = 0,
  wkeHttBodyElementTypeFile = 1,
};

// ---- Records that cross the boundary ------------------------------------------------
struct wkeRect {  // returned by value (wkeGetCaretRect)
  // These four ints take 16 bytes, too many for EDX:EAX. A function that returns the record by
  // value is therefore called with a hidden pointer to the result space ahead of its declared
  // arguments, and a function type with another return type would shift them all.
  int x, y, w, h;
};

// Used in three places: as the result of jsGetArrayBuffer, as the icon handed to the favicon
// callback, and as the data of a post body element. The size of 12 holds only with 4-byte
// pointers.
struct wkeMemBuf {  // 12 bytes
  int size;
  // The pointer has no type and no promise of a closing zero, so the bytes have to be handled by
  // count and not as a C string.
  void* data;
  int length;
};

// Four 4-byte fields fill the first 16 bytes, so the two 64-bit fields fall at offsets 16 and 24
// with no padding. A new field or a changed order in the first half would move them and break the
// layout the engine reads.
struct wkePostBodyElement {  // 32 bytes
  int size;
  // Kept as a plain int; it is compared with the enum's values to decide which of the following
  // fields to read.
  int type;  // wkeHttBodyElementType
  wkeMemBuf* data;
  // A string handle of the engine, so a path goes in through wkeCreateStringW and comes out
  // through wkeGetStringW, not as a character pointer.
  wkeString filePath;
  // Both file fields are 64 bits wide, so a part may begin beyond 4 GB. A start of 100 with a
  // length of 50 covers bytes 100 to 149; the same start with -1 covers everything from byte 100
  // on.
  int64_t fileStart;
  int64_t fileLength;  // -1: to the end of the file
};

// What wkeNetGetPostBody returns for a job: the parts of one request body, in which memory blocks
// and file ranges can be mixed.
struct wkePostBodyElements {  // 16 bytes
  int size;
  // Points at an array of pointers, not at an array of records. The part with index i is
  // *element[i], and stepping moves 4 bytes at a time, not 32.
  wkePostBodyElement** element;
  int elementSize;  // number of element pointers
  // A one-byte bool here would leave three padding bytes with chance content, and a reader of the
  // whole word could take them for a set flag.
  int32_t isDirty;  // read as a whole 32-bit word
};

// The fields end at 4 + 100 + 2 + 50 + 50 = 206 bytes; the 4-byte alignment of type adds two more
// for 208. Clearing the whole record before filling it covers those two bytes and the rest of each
// text as well.
struct wkeProxy {  // 208 bytes, texts UTF-8 and zero-filled
  int32_t type;  // wkeProxyType
  // Room for 99 bytes and the closing zero. The limit counts UTF-8 bytes, not characters, so a
  // longer text has to be cut or refused before it is copied.
  char hostname[100];
  // Falls at offset 104, straight after the host name. Sixteen bits hold 0 to 65535, and a larger
  // int stored here would lose its upper bits: 65616 would become 80.
  uint16_t port;
  // Starts at offset 106, since a char array needs no alignment. Of its 50 bytes 49 are usable,
  // which is 16 characters of three UTF-8 bytes each.
  char username[50];
  char password[50];
};

// The argument of wkeInitializeEx, while wkeInitialize takes none. The proxy lies inside the
// record and is not pointed to, so the same wkeProxy layout serves here, in wkeSetProxy and in
// wkeSetViewProxy.
struct wkeSettings {  // 212 bytes: a proxy record and a mask of the fields that are set
  wkeProxy proxy;
  // Filling in the proxy is not enough by itself: a field counts as set through its bit in this
  // mask. It lies at offset 208 with no gap, because the proxy's size is already a multiple of 4.
  uint32_t mask;
};

// Three ints take 12 bytes, and with the usual Windows packing the double is aligned to 8. So
// duration lies at offset 16 after four padding bytes, and the record has 24 bytes, not 20.
struct wkeMediaLoadInfo {
  int size;
  int width;
  int height;
  // A double inside a record that is passed by pointer adds nothing to the callback's word count;
  // the pointer to the record is one word.
  double duration;
};

// Handed over by const pointer, so it is one argument word and a handler reads it but does not
// change it. A handler that needs the numbers after it returns should copy them.
struct wkeWindowFeatures {  // what a page asks of a new window (wkeOnCreateView)
  int x, y, width, height;
};

// The keys are an array of length character pointers. Since the engine owns texts it returns until
// the next call of the same kind, names that are needed longer have to be copied before jsGetKeys
// is called again.
struct jsKeys {  // jsGetKeys
  unsigned int length;
  const char** keys;
};

// Nine 4-byte fields: three text pointers, five numbers and a last text pointer. Returned by
// address from jsGetLastErrorIfException, so its texts follow the rule for returned texts and are
// copied if they must last.
struct jsExceptionInfo {  // 36 bytes
  const char* message;
  const char* sourceLine;
  const char* scriptResourceName;
  int lineNumber;
  int startPosition;
  int endPosition;
  int startColumn;
  int endColumn;
  // Stands apart from the other texts, after the numbers, at offset 32. Grouping it with them
  // would keep the size at 36, so the size check would still pass while the fields were read
  // wrongly.
  const char* callstackString;
};

// ---- Callback types ---------------------------------------------------------------------
// Views
typedef void(__cdecl* wkeTitleChangedCallback)(wkeWebView view, void* param, wkeString title);
// Has the same parameters and result as the title, alert and mouse-over callbacks, and a typedef
// makes no new type. The compiler therefore accepts a URL handler where a title handler is meant;
// the registration function alone decides which event arrives.
typedef void(__cdecl* wkeURLChangedCallback)(wkeWebView view, void* param, wkeString url);
// The second form adds the frame before the URL, so the URL is the fourth argument here and the
// third in the first form. A handler written for one form reads the wrong argument under the
// other.
typedef void(__cdecl* wkeURLChangedCallback2)(wkeWebView view, void* param, wkeWebFrameHandle frame,
                                              wkeString url);
// Returns nothing, since an alert has no choice to report; the confirm and prompt callbacks answer
// with a bool.
typedef void(__cdecl* wkeAlertBoxCallback)(wkeWebView view, void* param, wkeString msg);
// The answer stands for the user's choice. It is returned in AL, and the upper bytes of EAX carry
// no meaning.
typedef bool(__cdecl* wkeConfirmBoxCallback)(wkeWebView view, void* param, wkeString msg);
// The bool can say only whether the prompt was accepted. The entered text goes back through
// result, a string handle that the handler fills with wkeSetStringW. Both strings have the same
// type, so swapping defaultResult and result compiles without a warning.
typedef bool(__cdecl* wkePromptBoxCallback)(wkeWebView view, void* param, wkeString msg,
                                            wkeString defaultResult, wkeString result);
// The answer decides whether the navigation goes ahead (low byte non-zero).
typedef bool(__cdecl* wkeNavigationCallback)(wkeWebView view, void* param, wkeNavigationType navigationType,
                                             wkeString url);
// Answers with a view handle and not a bool: the view in which the new page is to open. The handle
// is returned whole in EAX, so all 32 bits count here.
typedef wkeWebView(__cdecl* wkeCreateViewCallback)(wkeWebView view, void* param,
                                                   wkeNavigationType navigationType, wkeString url,
                                                   const wkeWindowFeatures* features);
// Carries no frame, so a handler cannot tell from its arguments which frame became ready; the
// second form below gives it.
typedef void(__cdecl* wkeDocumentReadyCallback)(wkeWebView view, void* param);
// With the frame at hand, a handler can use wkeIsMainFrame to act on the main document and pass
// over the frames nested in it.
typedef void(__cdecl* wkeDocumentReady2Callback)(wkeWebView view, void* param,
                                                 wkeWebFrameHandle frame);
// The result comes before the reason text, and it is the value to decide on; the text is there to
// explain a load that did not succeed.
typedef void(__cdecl* wkeLoadingFinishCallback)(wkeWebView view, void* param, wkeString url,
                                                wkeLoadingResult result, wkeString failedReason);
// The URL is a plain character pointer here, unlike the wkeString of the navigation and
// URL-changed callbacks, so it must not be given to wkeGetString.
typedef bool(__cdecl* wkeDownloadCallback)(wkeWebView view, void* param, const char* url);
// Three of the seven arguments are string handles: message, source name and stack trace. The line
// number stands between the last two, so their order needs care in a handler.
typedef void(__cdecl* wkeConsoleCallback)(wkeWebView view, void* param, wkeConsoleLevel level,
                                          wkeString message, wkeString sourceName, unsigned int sourceLine,
                                          wkeString stackTrace);
// Comes at the start of a request and hands over its job, through which the handler can change the
// URL, headers or data. Unlike the end callback it returns a bool, so every path of a handler must
// return a value.
typedef bool(__cdecl* wkeLoadUrlBeginCallback)(wkeWebView view, void* param, const char* url,
                                               wkeNetJob job);
// The body comes as an address and a byte count. It may contain zero bytes, as an image does, so
// len marks its end and string functions do not fit.
typedef void(__cdecl* wkeLoadUrlEndCallback)(wkeWebView view, void* param, const char* url, wkeNetJob job,
                                             void* buf, int len);
// The last four numbers are a position and an extent, not two corners: x = 10 with cx = 30 covers
// the columns 10 to 39. The device context is passed along for a handler that copies the changed
// area.
typedef void(__cdecl* wkePaintUpdatedCallback)(wkeWebView view, void* param, HDC dc, int x, int y, int cx,
                                               int cy);
// The context is an untyped pointer and not a jsExecState, so it cannot be passed to the js
// functions, which take the exec state.
typedef void(__cdecl* wkeDidCreateScriptContextCallback)(wkeWebView view, void* param,
                                                         wkeWebFrameHandle frame, void* context,
                                                         int extensionGroup, int worldId);
// Has no extensionGroup, so worldId is the fifth argument here and the sixth in the create
// callback. A handler shared by both through a cast would read the wrong word as the world.
typedef void(__cdecl* wkeWillReleaseScriptContextCallback)(wkeWebView view, void* param,
                                                           wkeWebFrameHandle frame, void* context,
                                                           int worldId);
// The same type as wkeLoadUrlBeginCallback, so the compiler does not notice when the two are
// swapped. Only the function that registers it, wkeNetOnResponse or wkeOnLoadUrlBegin, tells the
// two events apart.
typedef bool(__cdecl* wkeNetResponseCallback)(wkeWebView view, void* param, const char* url,
                                              wkeNetJob job);
// The new URL arrives as a string handle, read with wkeGetString or wkeGetStringW; the text
// follows the engine's rule for returned texts.
typedef void(__cdecl* wkeMouseOverUrlChangedCallback)(wkeWebView view, void* param, wkeString url);
// The URL is a character pointer and the details come by address in one record, so the callback
// needs four words however many fields the record has.
typedef void(__cdecl* wkeWillMediaLoadCallback)(wkeWebView view, void* param, const char* url,
                                                wkeMediaLoadInfo* info);
// Passed directly to wkeShowDevtools with its param, instead of being registered through a wkeOn
// function of its own.
typedef void(__cdecl* wkeOnShowDevtoolsCallback)(wkeWebView view, void* param);
// Passed directly to wkeNetGetFavicon. The icon comes as a wkeMemBuf and not as an address with a
// length, so both have to be taken from the record.
typedef void(__cdecl* wkeOnNetGetFaviconCallback)(wkeWebView view, void* param, const char* url,
                                                  wkeMemBuf* buf);
// User data first; expires points at the expiry time (0 for a session cookie).
typedef bool(__cdecl* wkeCookieVisitor)(void* params, const char* name, const char* value, const char* domain,
                                        const char* path, int secure, int httpOnly, int* expires);

// URL requests: the five callbacks of wkeNetStartUrlRequest, in record order.
typedef void(__cdecl* wkeOnUrlRequestWillRedirectCallback)(wkeWebView view, void* param,
                                                           wkeWebUrlRequestPtr oldRequest,
                                                           wkeWebUrlRequestPtr request,
                                                           wkeWebUrlResponsePtr redirectResponse);
// The request is the third argument in this callback and in the three after it. In the redirect
// callback the third is the old request and the fourth the new one, so code that finds its state
// by request has to allow for that.
typedef void(__cdecl* wkeOnUrlRequestDidReceiveResponseCallback)(wkeWebView view, void* param,
                                                                 wkeWebUrlRequestPtr request,
                                                                 wkeWebUrlResponsePtr response);
// The bytes are typed as char but are raw data whose extent is dataLength. A body can arrive in
// several calls, so a handler appends each block and does not take the first for the whole.
typedef void(__cdecl* wkeOnUrlRequestDidReceiveDataCallback)(wkeWebView view, void* param,
                                                             wkeWebUrlRequestPtr request, const char* data,
                                                             int dataLength);
// The error is a text and not a code. A request that ends this way gets no regular finish, so
// state kept for it has to be released here as well as in the finish callback.
typedef void(__cdecl* wkeOnUrlRequestDidFailCallback)(wkeWebView view, void* param,
                                                      wkeWebUrlRequestPtr request,
                                                      const char* error);
// The finish time is a double and takes two argument words, so these four parameters make five
// words.
typedef void(__cdecl* wkeOnUrlRequestDidFinishLoadingCallback)(wkeWebView view, void* param,
                                                               wkeWebUrlRequestPtr request,
                                                               double finishTime);

// Because of that copy the record may be a local variable of the caller. The functions it points
// to must still exist for as long as the request runs, and so must whatever param refers to.
struct wkeUrlRequestCallbacks {  // 20 bytes; the engine copies it during the call
  // The fields are filled by position in a brace initialiser, so their order is part of the
  // interface. All five have different types, and a swapped pair of handlers does not compile.
  wkeOnUrlRequestWillRedirectCallback willRedirectCallback;
  wkeOnUrlRequestDidReceiveResponseCallback didReceiveResponseCallback;
  wkeOnUrlRequestDidReceiveDataCallback didReceiveDataCallback;
  wkeOnUrlRequestDidFailCallback didFailCallback;
  wkeOnUrlRequestDidFinishLoadingCallback didFinishLoadingCallback;
};

// Script: a bound global function, getter or setter. The call's arguments (a
// setter's new value among them) are read through the exec state.
typedef jsValue(__cdecl* wkeJsNativeFunction)(jsExecState es, void* param);

// Script objects and functions made from a program's data block.
struct jsData;
// Called when script reads a property of an object made with jsObject. It gets the object and not
// the data block; jsGetData(es, object) leads back to the block and to whatever the program keeps
// behind it.
typedef jsValue(__cdecl* jsGetPropertyCallback)(jsExecState es, jsValue object,
                                                const char* propertyName);
// The object and the new value are 64-bit handles of two words each, so the five parameters make
// six words: 1 + 2 + 1 + 2 with the pair es and name counted as one each.
typedef bool(__cdecl* jsSetPropertyCallback)(jsExecState es, jsValue object, const char* propertyName,
                                             jsValue value);
// Gets the block itself and no exec state, so the js functions that need a state cannot be called
// from it. Since the block is handed over here, this is the place to free one that was allocated
// for the object.
typedef void(__cdecl* jsFinalizeCallback)(jsData* data);
// The arguments come as an array of 64-bit values with their count, so valid indexes run from 0 to
// argCount - 1. A native function bound by name reads its arguments with jsArg and jsArgCount
// instead.
typedef jsValue(__cdecl* jsCallAsFunctionCallback)(jsExecState es, jsValue object, jsValue* args,
                                                   int argCount);

// Since the engine keeps the pointer, the block must stay at its address until finalize is called;
// a local variable would be gone too early. The fixed fields must come first, and a program's own
// data may follow from offset 116, where the engine does not look.
struct jsData {  // 116 bytes; a caller's block may be longer (the engine keeps the pointer)
  // The name is stored inside the block and not pointed to, with room for 99 bytes and the closing
  // zero. Its length of 100 also fixes where the four callbacks begin.
  char typeName[100];
  // At offset 100, a multiple of 4, so no padding separates the name from the callbacks.
  jsGetPropertyCallback propertyGet;
  jsSetPropertyCallback propertySet;
  jsFinalizeCallback finalize;
  // Used when script calls the value, which is what a block given to jsFunction is for; jsObject
  // takes the same record for plain objects.
  jsCallAsFunctionCallback callAsFunction;
};

// ---- Argument words of a callback: what a forwarder for it must re-push ----------------
// Counted from the parameter types (a double or a jsValue is two words), so a
// forwarder made with kCallbackWords<Type> has the count of the type it is seen as.
template <typename Callback>
struct CallbackWords;
// Matches a pointer to a function and takes its parameter types apart as the pack A. The general
// template is declared without a body, so any other type stops the build. The pattern names no
// calling convention and so means the compiler's default, which must be __cdecl for these types to
// match.
template <typename R, typename... A>
struct CallbackWords<R (*)(A...)> {
  // Rounds each parameter up to whole 4-byte words and adds them up: a bool gives (1 + 3) / 4 = 1,
  // a pointer (4 + 3) / 4 = 1, a double or jsValue (8 + 3) / 4 = 2. The leading 0 gives a type
  // without parameters the value 0; a sum over an empty pack would not compile without it.
  static constexpr int value = (0 + ... + static_cast<int>((sizeof(A) + 3) / 4));
};
// A shorthand that lets callers write kCallbackWords<Type>. It is a compile-time constant, so it
// can serve as a template argument or an array size.
template <typename Callback>
constexpr int kCallbackWords = CallbackWords<Callback>::value;

// The checks from here on fix the count for every callback type, so a parameter added, removed or
// widened stops the build before a forwarder pushes the wrong number of words. They also hold the
// code to 32 bits: with 8-byte pointers this type would count 6.
static_assert(kCallbackWords<wkeTitleChangedCallback> == 3);
static_assert(kCallbackWords<wkeURLChangedCallback> == 3);
static_assert(kCallbackWords<wkeURLChangedCallback2> == 4);
static_assert(kCallbackWords<wkeAlertBoxCallback> == 3);
static_assert(kCallbackWords<wkeConfirmBoxCallback> == 3);
// View, param and three string handles; a handle counts as one word whatever the length of its
// text.
static_assert(kCallbackWords<wkePromptBoxCallback> == 5);
static_assert(kCallbackWords<wkeNavigationCallback> == 4);
// The features record has 16 bytes but is passed by address, so it adds one word and not four.
static_assert(kCallbackWords<wkeCreateViewCallback> == 5);
static_assert(kCallbackWords<wkeDocumentReadyCallback> == 2);
static_assert(kCallbackWords<wkeDocumentReady2Callback> == 3);
static_assert(kCallbackWords<wkeLoadingFinishCallback> == 5);
static_assert(kCallbackWords<wkeDownloadCallback> == 3);
// The largest count among the view callbacks, shared with the paint callback. Enum, unsigned int
// and handles each take one word.
static_assert(kCallbackWords<wkeConsoleCallback> == 7);
static_assert(kCallbackWords<wkeLoadUrlBeginCallback> == 4);
// The body adds two words, its address and its length, and not the bytes themselves.
static_assert(kCallbackWords<wkeLoadUrlEndCallback> == 6);
static_assert(kCallbackWords<wkePaintUpdatedCallback> == 7);
// One word more than the release callback in the next check, because of extensionGroup.
static_assert(kCallbackWords<wkeDidCreateScriptContextCallback> == 6);
static_assert(kCallbackWords<wkeWillReleaseScriptContextCallback> == 5);
static_assert(kCallbackWords<wkeNetResponseCallback> == 4);
static_assert(kCallbackWords<wkeMouseOverUrlChangedCallback> == 3);
static_assert(kCallbackWords<wkeWillMediaLoadCallback> == 4);
static_assert(kCallbackWords<wkeOnShowDevtoolsCallback> == 2);
static_assert(kCallbackWords<wkeOnNetGetFaviconCallback> == 4);
// Has no view argument; the user data comes first. That makes it unlike the view callbacks, whose
// second argument is the user data, so code that looks for param in the second word would find the
// cookie name here.
static_assert(kCallbackWords<wkeCookieVisitor> == 8);
static_assert(kCallbackWords<wkeOnUrlRequestWillRedirectCallback> == 5);
static_assert(kCallbackWords<wkeOnUrlRequestDidReceiveResponseCallback> == 4);
static_assert(kCallbackWords<wkeOnUrlRequestDidReceiveDataCallback> == 5);
static_assert(kCallbackWords<wkeOnUrlRequestDidFailCallback> == 4);
// Four parameters but five words, because finishTime fills two: 1 + 1 + 1 + 2.
static_assert(kCallbackWords<wkeOnUrlRequestDidFinishLoadingCallback> == 5);
// Just the exec state and the user data. The 64-bit result does not count, since results come back
// in registers.
static_assert(kCallbackWords<wkeJsNativeFunction> == 2);
// Three parameters but four words: es 1, object 2, propertyName 1.
static_assert(kCallbackWords<jsGetPropertyCallback> == 4);
// The property value adds two words to the four of the getter.
static_assert(kCallbackWords<jsSetPropertyCallback> == 6);
static_assert(kCallbackWords<jsFinalizeCallback> == 1);
// Four parameters but five words: es 1, object 2, args 1, argCount 1. The array counts once,
// however many arguments the script passes.
static_assert(kCallbackWords<jsCallAsFunctionCallback> == 5);

// The records are shared with the engine as raw memory, so the checks from here on compare sizes
// and offsets at build time. A changed packing option or a 64-bit build fails here and not in a
// call at run time.
static_assert(sizeof(wkeMemBuf) == 12, "memory buffer layout");
// Four 4-byte fields and two 64-bit ones: 16 + 16 = 32.
static_assert(sizeof(wkePostBodyElement) == 32, "post body element layout");
static_assert(sizeof(wkePostBodyElements) == 16, "post body layout");
// The size alone would not catch two fields that changed places, so the offsets are checked too:
// port at 4 + 100 = 104, username at 104 + 2 = 106, password at 106 + 50 = 156.
static_assert(sizeof(wkeProxy) == 208 && offsetof(wkeProxy, port) == 104 &&
                  offsetof(wkeProxy, username) == 106 && offsetof(wkeProxy, password) == 156,
              "proxy record layout");
// Depends on the check before it: if the proxy grew, mask would move and both would fail.
static_assert(sizeof(wkeSettings) == 212 && offsetof(wkeSettings, mask) == 208, "settings layout");
static_assert(sizeof(jsExceptionInfo) == 36, "exception information layout");
// The name's 100 bytes and three callback pointers come before callAsFunction, which gives 100 +
// 12 = 112, and its own 4 bytes make 116.
static_assert(sizeof(jsData) == 116 && offsetof(jsData, callAsFunction) == 112, "data block layout");
// Five function pointers of 4 bytes each.
static_assert(sizeof(wkeUrlRequestCallbacks) == 20, "url request callbacks layout");

// ---- The functions --------------------------------------------------------------------
// X(return type, name, (parameter list)), all __cdecl, in binding-table order.
// Where the callers leave a detail open, the simplest form is chosen:
// - wkeNetGetMIMEType answers only in the string it is given and returns null;
// - wkeSetDragFiles takes its two points by address;
// - wkeWebFrameGetMainWorldScriptContext writes the context into *context.
#define ENGINE_FUNCTIONS(X)                                                                              \
  X(void, wkeJsBindFunction, (const char* name, wkeJsNativeFunction fn, void* param, unsigned int argCount)) \
  X(jsValue, jsUndefined, ())                                                                            \
  X(void, wkeJsBindGetter, (const char* name, wkeJsNativeFunction fn, void* param))                      \
  X(void, wkeJsBindSetter, (const char* name, wkeJsNativeFunction fn, void* param))                      \
  X(bool, jsToBoolean, (jsExecState es, jsValue v))                                                      \
  X(double, jsToDouble, (jsExecState es, jsValue v))                                                     \
  X(const wchar_t*, jsToStringW, (jsExecState es, jsValue v))                                            \
  X(float, jsToFloat, (jsExecState es, jsValue v))                                                       \
  X(int, jsToInt, (jsExecState es, jsValue v))                                                           \
  X(jsValue, jsObject, (jsExecState es, jsData* data))                                                   \
  X(jsData*, jsGetData, (jsExecState es, jsValue object))                                                \
  X(jsValue, jsFunction, (jsExecState es, jsData* data))                                                 \
  X(jsValue, jsEvalW, (jsExecState es, const wchar_t* str))                                              \
  X(jsValue, jsFalse, ())                                                                                \
  X(jsValue, jsNull, ())                                                                                 \
  X(jsValue, jsEmptyObject, (jsExecState es))                                                            \
  X(jsValue, jsEmptyArray, (jsExecState es))                                                             \
  X(void, jsGC, ())                                                                                      \
  X(jsValue, jsBoolean, (bool b))                                                                        \
  X(jsValue, jsThrowException, (jsExecState es, const char* utf8))                                       \
  X(jsValue, jsArg, (jsExecState es, int argIdx))                                                        \
  X(const wchar_t*, jsToTempStringW, (jsExecState es, jsValue v))                                        \
  X(int, jsArgCount, (jsExecState es))                                                                   \
  X(jsType, jsArgType, (jsExecState es, int argIdx))                                                     \
  X(jsType, jsTypeOf, (jsValue v))                                                                       \
  X(wkeWebView, jsGetWebView, (jsExecState es))                                                          \
  X(jsValue, jsGetGlobal, (jsExecState es, const char* prop))                                            \
  X(jsValue, jsGet, (jsExecState es, jsValue object, const char* prop))                                  \
  X(wkeMemBuf*, jsGetArrayBuffer, (jsExecState es, jsValue object))                                      \
  X(jsKeys*, jsGetKeys, (jsExecState es, jsValue object))                                                \
  X(jsValue, jsGetAt, (jsExecState es, jsValue object, int index))                                       \
  X(int, jsGetLength, (jsExecState es, jsValue object))                                                  \
  X(jsExceptionInfo*, jsGetLastErrorIfException, (jsExecState es))                                      \
  X(jsValue, jsGlobalObject, (jsExecState es))                                                           \
  X(void, jsDeleteObjectProp, (jsExecState es, jsValue object, const char* prop))                        \
  X(bool, jsIsObject, (jsValue v))                                                                       \
  X(bool, jsIsFunction, (jsValue v))                                                                     \
  X(bool, jsIsFalse, (jsValue v))                                                                        \
  X(bool, jsIsBoolean, (jsValue v))                                                                      \
  X(bool, jsIsNumber, (jsValue v))                                                                       \
  X(bool, jsIsArray, (jsValue v))                                                                        \
  X(bool, jsIsNull, (jsValue v))                                                                         \
  X(bool, jsIsUndefined, (jsValue v))                                                                    \
  X(bool, jsIsString, (jsValue v))                                                                       \
  X(bool, jsIsTrue, (jsValue v))                                                                         \
  X(jsValue, jsArrayBuffer, (jsExecState es, const char* buffer, size_t size))                           \
  X(jsValue, jsDouble, (double d))                                                                       \
  X(jsValue, jsCall, (jsExecState es, jsValue func, jsValue thisObject, jsValue* args, int argCount))    \
  X(jsValue, jsCallGlobal, (jsExecState es, jsValue func, jsValue* args, int argCount))                  \
  X(jsValue, jsStringW, (jsExecState es, const wchar_t* str))                                            \
  X(jsValue, jsFloat, (float f))                                                                         \
  X(jsValue, jsTrue, ())                                                                                 \
  X(jsValue, jsInt, (int n))                                                                             \
  X(bool, jsIsValidExecState, (jsExecState es))                                                          \
  X(bool, jsIsJsValueValid, (jsExecState es, jsValue v))                                                 \
  X(void, jsSetGlobal, (jsExecState es, const char* prop, jsValue v))                                    \
  X(void, jsSet, (jsExecState es, jsValue object, const char* prop, jsValue v))                          \
  X(void, jsSetAt, (jsExecState es, jsValue object, int index, jsValue v))                               \
  X(void, jsSetLength, (jsExecState es, jsValue object, int length))                                     \
  X(wkePostBodyElements*, wkeNetGetPostBody, (wkeNetJob job))                                            \
  X(const wchar_t*, wkeGetStringW, (wkeString s))                                                        \
  X(const char*, wkeNetGetUrlByJob, (wkeNetJob job))                                                     \
  X(unsigned int, wkeGetVersion, ())                                                                     \
  X(const char*, wkeGetVersionString, ())                                                                \
  X(void, wkeNetHookRequest, (wkeNetJob job))                                                            \
  X(void, wkeNetHoldJobToAsynCommit, (wkeNetJob job))                                                    \
  X(wkeWebUrlRequestPtr, wkeNetCreateWebUrlRequest, (const char* url, const char* method, const char* mime)) \
  X(void, wkeNetChangeRequestUrl, (wkeNetJob job, const char* url))                                      \
  X(void, wkeNetContinueJob, (wkeNetJob job))                                                            \
  X(const char*, wkeNetGetHTTPHeaderField, (wkeNetJob job, const char* key))                             \
  X(wkeString, wkeCreateStringW, (const wchar_t* str, size_t len))                                       \
  X(const char*, wkeNetGetMIMEType, (wkeNetJob job, wkeString mime))                                     \
  X(const char*, wkeGetString, (wkeString s))                                                            \
  X(void, wkeDeleteString, (wkeString s))                                                                \
  X(wkeRequestType, wkeNetGetRequestMethod, (wkeNetJob job))                                             \
  X(int, wkeNetGetHttpStatusCode, (wkeWebUrlResponsePtr response))                                      \
  X(const char*, wkeNetGetResponseUrl, (wkeWebUrlResponsePtr response))                                 \
  X(int, wkeNetGetExpectedContentLength, (wkeWebUrlResponsePtr response))                                \
  X(void, wkeNetCancelRequest, (wkeNetJob job))                                                          \
  X(void, wkeNetAddHTTPHeaderFieldToUrlRequest, (wkeWebUrlRequestPtr request, const char* name, const char* value)) \
  X(void, wkeNetSetHTTPHeaderField, (wkeNetJob job, const wchar_t* key, const wchar_t* value, bool response)) \
  X(void, wkeNetSetMIMEType, (wkeNetJob job, const char* type))                                          \
  X(void, wkeNetSetURL, (wkeNetJob job, const char* url))                                                \
  X(void, wkeNetSetData, (wkeNetJob job, void* buf, int len))                                            \
  X(void, wkeSetProxy, (const wkeProxy* proxy))                                                          \
  X(void, wkeSetDebugConfig, (wkeWebView view, const char* debug, const char* param))                    \
  X(void, wkeSetStringW, (wkeString s, const wchar_t* str, size_t len))                                  \
  X(bool, wkeIsInitialize, ())                                                                           \
  X(void, wkeFinalize, ())                                                                               \
  X(void*, wkeGetUserKeyValue, (wkeWebView view, const char* key))                                       \
  X(void, wkeRepaintIfNeeded, (wkeWebView view))                                                         \
  X(HDC, wkeGetViewDC, (wkeWebView view))                                                                \
  X(void, wkeResize, (wkeWebView view, int w, int h))                                                    \
  X(bool, wkeFireKeyDownEvent, (wkeWebView view, unsigned int virtualKeyCode, unsigned int flags, bool systemKey)) \
  X(bool, wkeFireKeyUpEvent, (wkeWebView view, unsigned int virtualKeyCode, unsigned int flags, bool systemKey)) \
  X(bool, wkeFireKeyPressEvent, (wkeWebView view, unsigned int charCode, unsigned int flags, bool systemKey)) \
  X(bool, wkeFireMouseEvent, (wkeWebView view, unsigned int message, int x, int y, unsigned int flags))  \
  X(bool, wkeFireContextMenuEvent, (wkeWebView view, int x, int y, unsigned int flags))                  \
  X(bool, wkeFireMouseWheelEvent, (wkeWebView view, int x, int y, int delta, unsigned int flags))        \
  X(void, wkeSetFocus, (wkeWebView view))                                                                \
  X(void, wkeKillFocus, (wkeWebView view))                                                               \
  X(wkeRect, wkeGetCaretRect, (wkeWebView view))                                                         \
  X(bool, wkeFireWindowsMessage, (wkeWebView view, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)) \
  X(void, wkeOnTitleChanged, (wkeWebView view, wkeTitleChangedCallback callback, void* param))           \
  X(void, wkeSetUserKeyValue, (wkeWebView view, const char* key, void* value))                           \
  X(void, wkeOnURLChanged, (wkeWebView view, wkeURLChangedCallback callback, void* param))               \
  X(void, wkeOnURLChanged2, (wkeWebView view, wkeURLChangedCallback2 callback, void* param))             \
  X(void, wkeOnAlertBox, (wkeWebView view, wkeAlertBoxCallback callback, void* param))                   \
  X(void, wkeOnConfirmBox, (wkeWebView view, wkeConfirmBoxCallback callback, void* param))               \
  X(void, wkeOnPromptBox, (wkeWebView view, wkePromptBoxCallback callback, void* param))                 \
  X(void, wkeOnNavigation, (wkeWebView view, wkeNavigationCallback callback, void* param))               \
  X(void, wkeOnCreateView, (wkeWebView view, wkeCreateViewCallback callback, void* param))               \
  X(void, wkeOnDocumentReady, (wkeWebView view, wkeDocumentReadyCallback callback, void* param))         \
  X(void, wkeOnDocumentReady2, (wkeWebView view, wkeDocumentReady2Callback callback, void* param))       \
  X(void, wkeOnLoadingFinish, (wkeWebView view, wkeLoadingFinishCallback callback, void* param))         \
  X(void, wkeOnDownload, (wkeWebView view, wkeDownloadCallback callback, void* param))                   \
  X(void, wkeOnConsole, (wkeWebView view, wkeConsoleCallback callback, void* param))                     \
  X(void, wkeOnLoadUrlBegin, (wkeWebView view, wkeLoadUrlBeginCallback callback, void* param))           \
  X(void, wkeOnLoadUrlEnd, (wkeWebView view, wkeLoadUrlEndCallback callback, void* param))               \
  X(void, wkeOnPaintUpdated, (wkeWebView view, wkePaintUpdatedCallback callback, void* param))           \
  X(void, wkeOnDidCreateScriptContext, (wkeWebView view, wkeDidCreateScriptContextCallback callback, void* param)) \
  X(void, wkeOnWillReleaseScriptContext, (wkeWebView view, wkeWillReleaseScriptContextCallback callback, void* param)) \
  X(void, wkeNetOnResponse, (wkeWebView view, wkeNetResponseCallback callback, void* param))             \
  X(void, wkeOnMouseOverUrlChanged, (wkeWebView view, wkeMouseOverUrlChangedCallback callback, void* param)) \
  X(void, wkeOnWillMediaLoad, (wkeWebView view, wkeWillMediaLoadCallback callback, void* param))         \
  X(wkeWebView, wkeCreateWebView, ())                                                                    \
  X(void, wkeSetHandle, (wkeWebView view, HWND wnd))                                                     \
  X(void, wkeSetTransparent, (wkeWebView view, bool transparent))                                        \
  X(void, wkeInitializeEx, (const wkeSettings* settings))                                                \
  X(void, wkeInitialize, ())                                                                             \
  X(void, wkeDestroyWebView, (wkeWebView view))                                                          \
  X(HWND, wkeGetHostHWND, (wkeWebView view))                                                             \
  X(const char*, wkeGetSource, (wkeWebView view))                                                        \
  X(void, wkeSetNavigationToNewWindowEnable, (wkeWebView view, bool b))                                  \
  X(void, wkeSetMouseEnabled, (wkeWebView view, bool b))                                                 \
  X(void, wkeSetTouchEnabled, (wkeWebView view, bool b))                                                 \
  X(void, wkeSetNpapiPluginsEnabled, (wkeWebView view, bool b))                                          \
  X(void, wkeSetHeadlessEnabled, (wkeWebView view, bool b))                                              \
  X(void, wkeSetDragEnable, (wkeWebView view, bool b))                                                   \
  X(void, wkeSetDragDropEnable, (wkeWebView view, bool b))                                               \
  X(void, wkeSetMemoryCacheEnable, (wkeWebView view, bool b))                                            \
  X(void, wkeSetViewProxy, (wkeWebView view, const wkeProxy* proxy))                                     \
  X(const char*, wkeGetName, (wkeWebView view))                                                          \
  X(void, wkeSetName, (wkeWebView view, const char* name))                                               \
  X(void, wkeSleep, (wkeWebView view))                                                                   \
  X(void, wkeWake, (wkeWebView view))                                                                    \
  X(bool, wkeIsAwake, (wkeWebView view))                                                                 \
  X(void, wkeSetUserAgentW, (wkeWebView view, const wchar_t* userAgent))                                 \
  X(const char*, wkeGetUserAgent, (wkeWebView view))                                                     \
  X(void, wkeLoadW, (wkeWebView view, const wchar_t* url))                                               \
  X(void, wkeLoadURLW, (wkeWebView view, const wchar_t* url))                                            \
  X(void, wkeLoadHTMLW, (wkeWebView view, const wchar_t* html))                                          \
  X(void, wkeLoadHtmlWithBaseUrl, (wkeWebView view, const char* html, const char* baseUrl))              \
  X(void, wkeLoadFileW, (wkeWebView view, const wchar_t* fileName))                                      \
  X(void, wkePostURLW, (wkeWebView view, const wchar_t* url, const char* postData, int postLen))         \
  X(const char*, wkeGetURL, (wkeWebView view))                                                           \
  X(bool, wkeIsLoading, (wkeWebView view))                                                               \
  X(bool, wkeIsLoadingSucceeded, (wkeWebView view))                                                      \
  X(bool, wkeIsLoadingFailed, (wkeWebView view))                                                         \
  X(bool, wkeIsLoadingCompleted, (wkeWebView view))                                                      \
  X(bool, wkeIsDocumentReady, (wkeWebView view))                                                         \
  X(void, wkeStopLoading, (wkeWebView view))                                                             \
  X(void, wkeReload, (wkeWebView view))                                                                  \
  X(const wchar_t*, wkeGetTitleW, (wkeWebView view))                                                     \
  X(int, wkeGetWidth, (wkeWebView view))                                                                 \
  X(int, wkeGetHeight, (wkeWebView view))                                                                \
  X(int, wkeGetContentWidth, (wkeWebView view))                                                          \
  X(int, wkeGetContentHeight, (wkeWebView view))                                                         \
  X(bool, wkeCanGoBack, (wkeWebView view))                                                               \
  X(bool, wkeGoBack, (wkeWebView view))                                                                  \
  X(bool, wkeCanGoForward, (wkeWebView view))                                                            \
  X(bool, wkeGoForward, (wkeWebView view))                                                               \
  X(void, wkeEditorSelectAll, (wkeWebView view))                                                         \
  X(void, wkeEditorUnSelect, (wkeWebView view))                                                          \
  X(void, wkeEditorCopy, (wkeWebView view))                                                              \
  X(void, wkeEditorCut, (wkeWebView view))                                                               \
  X(void, wkeEditorPaste, (wkeWebView view))                                                             \
  X(void, wkeEditorDelete, (wkeWebView view))                                                            \
  X(void, wkeEditorUndo, (wkeWebView view))                                                              \
  X(void, wkeEditorRedo, (wkeWebView view))                                                              \
  X(const char*, wkeGetCookie, (wkeWebView view))                                                        \
  X(const wchar_t*, wkeGetCookieW, (wkeWebView view))                                                    \
  X(void, wkeSetCookie, (wkeWebView view, const char* url, const char* cookie))                          \
  X(void, wkeSetCookieEnabled, (wkeWebView view, bool enable))                                           \
  X(bool, wkeIsCookieEnabled, (wkeWebView view))                                                         \
  X(void, wkeSetCookieJarPath, (wkeWebView view, const wchar_t* path))                                   \
  X(void, wkeSetCookieJarFullPath, (wkeWebView view, const wchar_t* path))                               \
  X(void, wkeSetLocalStorageFullPath, (wkeWebView view, const wchar_t* path))                            \
  X(void, wkeSetMediaVolume, (wkeWebView view, float volume))                                            \
  X(float, wkeGetMediaVolume, (wkeWebView view))                                                         \
  X(jsValue, wkeRunJSW, (wkeWebView view, const wchar_t* script))                                        \
  X(jsValue, wkeRunJS, (wkeWebView view, const char* script))                                            \
  X(jsValue, wkeRunJsByFrame, (wkeWebView view, wkeWebFrameHandle frame, const char* script, bool isInClosure)) \
  X(void, wkeWebFrameGetMainWorldScriptContext, (wkeWebView view, wkeWebFrameHandle frame, void** context)) \
  X(jsExecState, wkeGlobalExec, (wkeWebView view))                                                       \
  X(void, wkeSetZoomFactor, (wkeWebView view, float factor))                                             \
  X(float, wkeGetZoomFactor, (wkeWebView view))                                                          \
  X(void, wkeSetEditable, (wkeWebView view, bool editable))                                              \
  X(int, wkeGetCursorInfoType, (wkeWebView view))                                                        \
  X(void, wkeSetDragFiles, (wkeWebView view, const POINT* clientPos, const POINT* screenPos, wkeString* files, int filesCount)) \
  X(wkeWebFrameHandle, wkeWebFrameGetMainFrame, (wkeWebView view))                                      \
  X(void, wkeSetCspCheckEnable, (wkeWebView view, bool b))                                               \
  X(void, wkeSetViewNetInterface, (wkeWebView view, const char* netInterface))                           \
  X(bool, wkeIsMainFrame, (wkeWebView view, wkeWebFrameHandle frame))                                    \
  X(bool, wkeIsWebRemoteFrame, (wkeWebView view, wkeWebFrameHandle frame))                               \
  X(void, wkePaint, (wkeWebView view, void* bits, int pitch))                                            \
  X(void, wkeGC, (wkeWebView view, long delayMs))                                                        \
  X(void, wkeSetDeviceParameter, (wkeWebView view, const char* device, const char* paramStr, int paramInt, float paramFloat)) \
  X(void, wkeAddPluginDirectory, (wkeWebView view, const wchar_t* path))                                 \
  X(jsExecState, wkeGetGlobalExecByFrame, (wkeWebView view, wkeWebFrameHandle frame))                    \
  X(void, wkeInsertCSSByFrame, (wkeWebView view, wkeWebFrameHandle frame, const char* cssText))          \
  X(void, wkeSetResourceGc, (wkeWebView view, long intervalSec))                                         \
  X(const char*, wkeGetFrameUrl, (wkeWebView view, wkeWebFrameHandle frame))                             \
  X(bool, wkeIsProcessingUserGesture, (wkeWebView view))                                                 \
  X(void, wkePerformCookieCommand, (wkeWebView view, wkeCookieCommand command))                          \
  X(void, wkeVisitAllCookie, (wkeWebView view, void* params, wkeCookieVisitor visitor))                  \
  X(const char*, wkeUtilSerializeToMHTML, (wkeWebView view))                                             \
  X(void, wkeShowDevtools, (wkeWebView view, const wchar_t* path, wkeOnShowDevtoolsCallback callback, void* param)) \
  X(int, wkeNetGetFavicon, (wkeWebView view, wkeOnNetGetFaviconCallback callback, void* param))          \
  X(int, wkeNetStartUrlRequest, (wkeWebView view, wkeWebUrlRequestPtr request, void* param, const wkeUrlRequestCallbacks* callbacks))

// The engine's file name, as the library binds it.
#define ENGINE_MODULE_NAME "node.dll"
