// Names every engine function once, so that the module does not link while one of
// them is missing.
#include "exports.h"

#define ENGINE_ADDRESS(ret, name, params) reinterpret_cast<const void*>(&name),
extern const void* const kEngineFunctions[] = {ENGINE_FUNCTIONS(ENGINE_ADDRESS)};
#undef ENGINE_ADDRESS
static_assert(sizeof(kEngineFunctions) / sizeof(kEngineFunctions[0]) == 220, "the engine has 220 functions");
