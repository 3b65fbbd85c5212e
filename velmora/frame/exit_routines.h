// The library's exit routines: release the library builder, then the modules
// the engine binding loaded. Run at process detach and before a fatal end; a
// second run does nothing more.
#pragma once

void RunLibraryExitRoutines();
