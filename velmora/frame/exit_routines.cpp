/*
 * Ends the library, destroying the builder before releasing loaded modules.
 */
#include "frame/exit_routines.h"

#include "browserbox/binding/engine_imports.h"
#include "frame/library_builder.h"

void RunLibraryExitRoutines() {
  DestroyLibraryBuilder();
  ReleaseLoadedModules();
}
