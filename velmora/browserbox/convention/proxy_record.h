// The proxy settings record handed to the engine, process-wide or for one view.
#pragma once

#include <cstdint>
#include <memory>

#include "engine_api.h"

using ProxyRecord = wkeProxy;  // 208 bytes: type, host, port, user, password (UTF-8)

// Wipes the whole record (it holds a password) and returns it to the heap.
void FreeProxyRecord(ProxyRecord* record);
struct ProxyRecordDeleter {
  void operator()(ProxyRecord* record) const { FreeProxyRecord(record); }
};
using ProxyRecordPtr = std::unique_ptr<ProxyRecord, ProxyRecordDeleter>;

// Texts are GBK and become UTF-8 of at most 99 bytes (host) and 49 (user,
// password). Null when a text is longer than that or the heap refuses the 208
// bytes; the caller then skips the engine call. Release it as soon as the engine
// call returns.
ProxyRecordPtr MakeProxyRecord(int32_t type, const char* host, uint16_t port, const char* user,
                               const char* password);
