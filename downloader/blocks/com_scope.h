#pragma once
#include <objbase.h>

// COM on the calling thread for one scope; balances a successful CoInitialize only, so that an
// apartment the thread already had of another kind is left as it was.
class ComScope {
 public:
  ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};
