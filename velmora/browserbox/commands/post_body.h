// The engine's post body of a network job, copied into a host "WKEPOST元素集".
#pragma once

#include "browserbox/convention/host_records.h"
#include "engine_api.h"

// Fills the record that `variable` holds (a new one when it holds none) from
// `body`; the element array grows to the body's element count and keeps its
// size otherwise. Each element up to the count is set from the body or cleared,
// those past it are cleared. False, and nothing changed, when there is no body.
bool CopyPostBody(const wkePostBodyElements* body, HostPostElements** variable);
