// The bridges from a browser box's engine notifications to the unit's events.
#pragma once

#include <cstdint>

class EngineView;

// Registers the eight bridges on the view, each with the box's host window
// object as its user data (the engine hands it back to the bridge).
void RegisterEventBridges(EngineView& view, uint32_t hostObject);
