// The library's end on a fatal failure (exhausted heap, missing engine module or
// function): its exit routines run, then the process ends with exit code 0.
#pragma once

[[noreturn]] void RunExitRoutinesAndEndProcess();
