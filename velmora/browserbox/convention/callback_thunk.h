// Forwarders that let the engine, which calls back with the caller removing the
// arguments, reach a subroutine that removes its own (the library's bridges and
// the programs' subroutines). A forwarder re-pushes the caller's N 32-bit
// arguments, calls the target and returns its 32- or 64-bit result unchanged.
//
// Forwarders share executable blocks, many to a block, behind one lock: any
// thread may make and release them. A released forwarder's bytes become int3
// (0xCC), and its slot is used again only after many others, so a late call
// through it traps.
#pragma once

#include <cstdint>

struct CallbackThunk;  // executable code, 12 + 6 x N bytes

// A new forwarder to `target` taking `argumentCount` 32-bit arguments. Never
// null: when no executable memory can be had, the process ends as on an exhausted heap.
CallbackThunk* MakeCallbackThunk(const void* target, int argumentCount);
// Releases a forwarder that the engine can no longer call, on the thread the
// engine calls it on. While a call through it is still running on this thread (a
// subroutine that destroys its own box or unregisters itself, or pumps messages
// meanwhile), it is kept, and released by a later make or release on this same
// thread once that call has returned, or as this thread ends. Those of a thread
// ended by TerminateThread are released by a later make or release on any thread
// (which looks for ended threads at most every 0.1 s).
void FreeThunk(CallbackThunk* thunk);

// How many forwarders are made and not yet released, kept ones included (for tests).
int HeldCallbackThunks();

// The forwarder seen as the engine's callback type.
template <typename Callback>
Callback ThunkAs(CallbackThunk* thunk) {
  return reinterpret_cast<Callback>(thunk);
}
