#pragma once
#include <windows.h>

#include <cstddef>

// What stopped a guarded copy.
struct CopyFault {
  const void* address = nullptr;  // the byte whose page could not be had
  // The file system's status that Windows gives with an in-page error (STATUS_DISK_FULL for a full
  // disk); 0 when none came: Wine reports such a page as an access violation.
  LONG status = 0;
};

// Copies bytes where either side may be a mapped view of a file. A page that the file system cannot
// give (a full disk under a file grown without its blocks, a file cut short under a read-only view)
// stops the copy and gives false, with `fault` saying where: a plain copy would raise an exception
// that ends the process.
bool GuardedCopy(void* target, const void* source, size_t size, CopyFault& fault);
