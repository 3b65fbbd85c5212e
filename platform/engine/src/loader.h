// Loading a page into a view. A load call only queues the load; everything else
// happens later on the view's own thread, in this order:
//   1. navigation callback (a false answer ends the load here, silently);
//   2. load-URL-begin callback with the load's job (the program may hand over data,
//      hook, hold, change the URL or cancel);
//   3. the fetch (http/https through WinHTTP, file: from disk, HTML text at once);
//   4. net-response callback, then load-URL-end when the job was hooked;
//   5. on success: URL changed, URL changed 2, title changed (when the page has a
//      <title>), script context created, the page's inline scripts, document ready,
//      document ready 2, loading finished (succeeded); then a paint notification;
//      a page with a refresh <meta> starts the load of the address it names (or
//      reloads itself) after its seconds, unless another load has started meanwhile;
//      on failure (no response, an HTTP status of 400 or more, a cancelled job):
//      loading finished (failed, with the reason); for an http answer the stand-in
//      cannot show as a page (an archive or bare bytes): download callback, then
//      loading finished (canceled), the page staying as it was.
// A callback that destroys the view, or starts another load, ends the sequence.
// Stopping a load raises loading finished (canceled) from a posted task.
#pragma once

#include "view.h"

void StartLoad(View* v, LoadRequest request);
void StopLoad(View* v);
void ReloadPage(View* v);
bool GoBackInHistory(View* v);
bool GoForwardInHistory(View* v);
// Views whose load is still queued, fetching or held.
int PendingLoadCount();
// An address as a page load sees it: "http://" put before a bare host name.
std::string NormalizeUrl(const std::string& url);
// An address that a page or an answer names (absolute, from the host's root or beside the
// base) as an absolute one.
std::string ResolveUrl(const std::string& base, const std::string& reference);
