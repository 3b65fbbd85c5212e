// What the start-up frame asks of the engine, through the engine binding.
#pragma once

// False while the library has bound no engine function (node.dll may be absent).
bool EngineInUse();
bool EngineIsInitialized();  // wkeIsInitialize
void FinalizeEngine();       // wkeFinalize
