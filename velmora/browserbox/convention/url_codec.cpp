/*
 * Encodes byte by byte through a hex table and decodes through the platform's UrlUnescapeA,
 * converting between GBK and UTF-8 before the one and after the other when asked. The zero-filled
 * buffer supplies the encoded text's terminator.
 */
#include "browserbox/convention/url_codec.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstring>

#include "browserbox/convention/text_codec.h"

namespace {

bool PassesUnescaped(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '.';
}

OwnedText NewBuffer(size_t bytes) { return OwnedText(static_cast<char*>(AllocZeroed(bytes))); }

}  // namespace

OwnedText UrlEncode(const char* text, bool utf8) {
  OwnedText converted;
  const char* bytes = text != nullptr ? text : "";
  if (utf8) {
    // The bytes belong to converted, which is declared outside this block so that it outlives the
    // loop below.
    converted = GbkToUtf8(bytes);
    bytes = converted.get();
  }
  static const char kHex[] = "0123456789abcdef";
  // Three bytes per input byte at most, and the NUL.
  OwnedText encoded = NewBuffer(3 * std::strlen(bytes) + 1);
  char* out = encoded.get();
  for (const char* at = bytes; *at != '\0'; ++at) {
    // Unsigned, so that the shift gives a table index from 0 to 15: byte 0xD6 becomes "%d6".
    auto b = static_cast<unsigned char>(*at);
    if (PassesUnescaped(b)) {
      *out++ = static_cast<char>(b);
    } else {
      *out++ = '%';
      *out++ = kHex[b >> 4];
      *out++ = kHex[b & 0xF];
    }
  }
  return encoded;
}

OwnedText UrlDecode(const char* text, bool utf8) {
  if (text == nullptr || text[0] == '\0') return NewText("");
  // The platform's unescape takes a writable text: hand it a copy, not the host's.
  OwnedText source = NewText(text);
  DWORD size = static_cast<DWORD>(std::strlen(text)) + 1;
  OwnedText unescaped = NewBuffer(size);
  HRESULT status = UrlUnescapeA(source.get(), unescaped.get(), &size, 0);
  // The call has put the size it needs into size, from which the retry allocates.
  if (status == E_POINTER) {
    unescaped = NewBuffer(size + 1);
    status = UrlUnescapeA(source.get(), unescaped.get(), &size, 0);
  }
  if (FAILED(status)) return NewText("");
  if (utf8) return Utf8ToGbk(unescaped.get());
  return unescaped;
}
