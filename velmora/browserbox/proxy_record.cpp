#include "browserbox/proxy_record.h"

#include <windows.h>

#include <cstring>

#include "browserbox/memory.h"
#include "browserbox/text_codec.h"

namespace {

// GBK text into a zero-filled UTF-8 field, cut by bytes (also inside a character)
// so that the field ends with at least one zero byte. The UTF-8 copy is wiped: the
// password takes this road too.
void PutUtf8(char* field, size_t fieldSize, const char* text) {
  if (text == nullptr || text[0] == '\0') return;
  OwnedText utf8 = GbkToUtf8(text);
  size_t length = std::strlen(utf8.get());
  std::memcpy(field, utf8.get(), length < fieldSize ? length : fieldSize - 1);
  SecureZeroMemory(utf8.get(), length);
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
  PutUtf8(record->hostname, sizeof record->hostname, host);
  record->port = port;
  PutUtf8(record->username, sizeof record->username, user);
  PutUtf8(record->password, sizeof record->password, password);
  return record;
}
