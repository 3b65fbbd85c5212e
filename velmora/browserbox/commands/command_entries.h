// The entry of every command, by its index in the host's command table.
#pragma once

#include "browserbox/convention/command_frame.h"

constexpr int kCommandCount = 230;

// The entry of a command whose behaviour is not built yet: it stores nothing,
// which leaves the host's result record as the host made it.
void __cdecl CommandNotYetBuilt(ArgumentValue* result, int32_t count, ArgumentValue* args);

// The entry of command `index` (0..229); null outside that range.
CommandEntry CommandEntryAt(int index);
