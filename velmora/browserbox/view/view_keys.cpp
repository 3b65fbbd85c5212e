/*
 * Recognises the library's own keys in the shared store by exact, case-sensitive comparison, first
 * with the six state keys and then with the key of each callback slot.
 */
#include "browserbox/view/view_keys.h"

#include <cstring>

#include "browserbox/view/view_callbacks.h"

namespace view_key {

namespace {

constexpr const char* kStateKeys[] = {kHostWindow,  kPreviousProc, kBorderlessResize,
                                      kMaxRect,     kTrackMaxSize, kTrackMinSize};

}  // namespace

bool IsLibraryKey(const char* key) {
  for (const char* own : kStateKeys) {
    if (std::strcmp(key, own) == 0) return true;
  }
  for (const ViewCallbackSlot& slot : kViewCallbacks) {
    if (std::strcmp(key, slot.key) == 0) return true;
  }
  return false;
}

}  // namespace view_key
