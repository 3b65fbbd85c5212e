// Work that a view starts and the engine ends in its own time: a tools window
// opening, an icon fetch, a URL request. It may outlive the view, so the view does
// not own its forwarders. Each piece of work has a record, which the engine is
// given as the callbacks' user data; the forwarders lead to routines that call the
// program's subroutine with the program's own user data, and once the work's last
// callback has returned, its forwarders and its record are released.
#pragma once

#include "browserbox/convention/callback_thunk.h"

struct EngineWork;

// Work with one callback, of the form (view, user data) for a tools window and
// (view, user data, URL, buffer) for an icon fetch; the subroutine is not 0.
EngineWork* NewToolsWindowWork(const void* subroutine, void* userData);
EngineWork* NewFaviconWork(const void* subroutine, void* userData);

// The five callbacks of a URL request, in the order of the engine's record.
enum UrlRequestCallback : int {
  kWillRedirect,
  kDidReceiveResponse,
  kDidReceiveData,
  kDidFail,
  kDidFinishLoading,
  kUrlRequestCallbackCount
};
// A subroutine of 0 gets no forwarder, except that the two callbacks that end a
// request always have one: without them its end would go unnoticed. Null, and no
// forwarder, when all five are 0.
EngineWork* NewUrlRequestWork(const void* const (&subroutines)[kUrlRequestCallbackCount], void* userData);

// The forwarder of callback `which` (null when it has none, and for no work).
CallbackThunk* WorkForwarder(const EngineWork* work, int which);
// Releases work that the engine refused: nothing will call it back.
void DropWork(EngineWork* work);
