// The start-up frame's view of the engine, through the binding.
#include "frame/engine_seam.h"

#include "browserbox/binding/engine_imports.h"

bool EngineInUse() { return EngineModuleBound(); }

bool EngineIsInitialized() { return engine::wkeIsInitialize(); }

void FinalizeEngine() { engine::wkeFinalize(); }
