// Process-wide state of the engine: the initialised flag, the test switches and the
// settings given without a view.
#pragma once

#include <map>
#include <string>

#include "engine_api.h"

struct EngineState {
  bool initialized = false;
  // Test switches
  bool createFails = false;
  bool junkBools = false;
  bool inputHandled = true;
  // Given without a view
  bool hasProxy = false;
  wkeProxy proxy = {};
  std::map<std::string, std::string> settings;
};

EngineState& Engine();
// "host:port" of the HTTP proxy a view's requests go through, empty for none.
std::string HttpProxyFor(const struct View* view);
