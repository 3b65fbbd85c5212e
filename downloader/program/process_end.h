#pragma once
#include "engine/download_context.h"
#include "engine/download_engine.h"

// The download objects when the process ends. A pool that a download started is left as it is: its
// threads wait for a part or are inside one, and they end with the process. Told to stop now, they
// would still be ending while the process ends, which under Wine can kill the process with a signal
// instead of its exit code. They can reach the engine and the context, so those two are freed, and
// both pointers cleared, only when no pool was ever started. True when they were freed.
bool FreeDownloadObjectsAtProcessEnd(DownloadEngine*& engine, DownloadContext*& context);
