/*
 * Owns the list of live views, and builds and tears down each with its exec state and surface.
 * Lookups compare addresses with the list, so a stale handle is not dereferenced.
 */
#include "view.h"

#include <algorithm>

#include "painting.h"
#include "script_values.h"
#include "task_queue.h"

namespace {
std::vector<View*>& Live() {
  static std::vector<View*> live;
  return live;
}
int lastSerial = 0;
}  // namespace

View* FindView(wkeWebView handle) {
  if (!handle) return nullptr;
  for (View* v : Live())
    if (HandleOf(v) == handle) return v;
  return nullptr;
}

bool IsLive(View* view, int serial) {
  // The list is searched before the serial is read, since the pointer may dangle. The serial then
  // tells apart a newer view at a reused address.
  return std::find(Live().begin(), Live().end(), view) != Live().end() && view->serial == serial;
}

View* CreateView() {
  View* v = new View;
  v->serial = ++lastSerial;
  v->thread = GetCurrentThreadId();
  v->taskWindow = ThreadTaskWindow();
  v->exec = CreateExecState(v);
  CreateSurface(v);
  Live().push_back(v);
  return v;
}

void DestroyView(View* view) {
  // Unlisted first, so lookups during the teardown no longer find it.
  Live().erase(std::remove(Live().begin(), Live().end(), view), Live().end());
  ReleaseExecState(view->exec);
  ReleaseSurface(view);
  delete view;
}

int LiveViewCount() { return (int)Live().size(); }

int LoadingViewCount() {
  int loading = 0;
  for (View* v : Live()) loading += v->loading ? 1 : 0;
  return loading;
}

void SetViewSetting(View* view, const char* key, const std::string& value) { view->settings[key] = value; }
