#pragma once
#include <windows.h>
#include <oaidl.h>

// Request objects stopped while their answer may still be arriving. Under Wine the object's last
// read of the answer goes on after Abort and, when it ends, writes into the object: released
// before then, the object is written after it has been freed, which corrupts the heap. The object
// reports that end nowhere, but the read cannot outlast the time-outs it waits under. So a stopped
// object is kept for `keepMs` and then released on the thread that stopped it, inside a COM
// apartment: by the first request made there after that time or, when the thread waits alertably
// before then (the thread pool's idle workers do) or dispatches its messages (a window thread), by a
// timer that fires at that time. The object holds its connection until it is released. A thread
// that ends before leaves its kept objects allocated.
void KeepStoppedRequest(IDispatch* request, ULONGLONG keepMs);  // takes a reference of its own
void ReleaseStoppedRequestsDue();  // those kept by the calling thread whose time has come
