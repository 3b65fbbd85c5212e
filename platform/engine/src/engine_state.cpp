/*
 * Keeps the one process-wide state, created on first use, and derives from it the bool words and
 * the proxy address that engine functions use.
 */
#include "engine_state.h"

#include <cstring>

#include "exports.h"
#include "view.h"

EngineState& Engine() {
  static EngineState state;
  return state;
}

BoolWord Answer(bool value) { return (Engine().junkBools ? 0xA5A5A500u : 0u) | (value ? 1u : 0u); }

std::string HttpProxyFor(const View* view) {
  // A view's own proxy wins outright: if it is not HTTP the result is empty, with no fallback to
  // the engine's.
  const wkeProxy* proxy = view->hasProxy ? &view->proxy : Engine().hasProxy ? &Engine().proxy : nullptr;
  if (!proxy || proxy->type != WKE_PROXY_HTTP || !proxy->hostname[0]) return std::string();
  return std::string(proxy->hostname, strnlen(proxy->hostname, sizeof proxy->hostname)) + ":" +
         std::to_string(proxy->port);
}
