// Stands in until the browser box's unit lands: the host is offered no unit operation.
#include "browserbox/browser_unit_interface.h"

void* __stdcall BrowserUnitInterface(int32_t) { return nullptr; }
