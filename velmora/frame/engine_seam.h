// What the start-up frame asks of the engine, through the engine binding.
#pragma once

bool EngineIsInitialized();  // wkeIsInitialize
void FinalizeEngine();       // wkeFinalize
