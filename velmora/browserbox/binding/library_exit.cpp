/*
 * Ends the process, running the library's routines first because ExitProcess does not return.
 */
#include "browserbox/binding/library_exit.h"

#include <windows.h>

#include "frame/exit_routines.h"

void RunExitRoutinesAndEndProcess() {
  RunLibraryExitRoutines();
  ExitProcess(0);
}
