#include "browserbox/convention/proxy_record.h"

#include <windows.h>

#include <cstring>

#include "browserbox/convention/memory.h"
#include "browserbox/convention/text_codec.h"

namespace {

// GBK text into a zero-filled UTF-8 field; false when its UTF-8 form does not fit
// with a zero byte after it. The UTF-8 copy is wiped: the password takes this road
// too.
bool PutUtf8(char* field, size_t fieldSize, const char* text) {
  if (text == nullptr || text[0] == '\0') return true;
  OwnedText utf8 = GbkToUtf8(text);
  size_t length = std::strlen(utf8.get());
  bool fits = length < fieldSize;
  if (fits) std::memcpy(field, utf8.get(), length);
  SecureZeroMemory(utf8.get(), length);
  return fits;
}

}  // namespace

void FreeProxyRecord(ProxyRecord* record) {
  if (record == nullptr) return;
  SecureZeroMemory(record, sizeof *record);
  HeapFreeBlock(record);
}

ProxyRecordPtr MakeProxyRecord(int32_t type, const char* host, uint16_t port, const char* user,
                               const char* password) {
  ProxyRecordPtr record(static_cast<ProxyRecord*>(HeapAllocZeroed(sizeof(ProxyRecord))));
  if (record == nullptr) return nullptr;
  record->type = type;
  record->port = port;
  // A cut text could name another host or account: refuse instead. The record
  // is wiped as it goes.
  if (!PutUtf8(record->hostname, sizeof record->hostname, host) ||
      !PutUtf8(record->username, sizeof record->username, user) ||
      !PutUtf8(record->password, sizeof record->password, password)) {
    return nullptr;
  }
  return record;
}
