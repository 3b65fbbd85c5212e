#pragma once
#include <cstddef>

// Copies bytes where either side may be a mapped view of a file. A page that the file system cannot
// give (a full disk under a file grown without its blocks, a file cut short under a read-only view)
// stops the copy and gives false: a plain copy would raise an exception that ends the process.
bool GuardedCopy(void* target, const void* source, size_t size);
