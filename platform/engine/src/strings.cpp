/*
 * Keeps the set of string handles now alive, so lookup and deletion compare a pointer with the set
 * before using it, and deleting a handle twice does nothing.
 */
#include "strings.h"

#include <set>

namespace {
std::set<EngineStringTag*>& Live() {
  static std::set<EngineStringTag*> live;
  return live;
}
}  // namespace

wkeString NewString(const std::wstring& text) {
  auto* s = new EngineStringTag;
  s->wide = text;
  Live().insert(s);
  return s;
}

EngineStringTag* FindString(wkeString handle) { return Live().count(handle) ? handle : nullptr; }

void DeleteString(wkeString handle) {
  if (Live().erase(handle)) delete handle;
}
