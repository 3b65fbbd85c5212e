#include "browserbox/convention/text_codec.h"

#include <cstring>

namespace {

UINT Chosen(OptionalCodePage codePage) { return codePage.value_or(kGbkCodePage); }

OwnedBytes TerminatorOnly() { return NewByteSet(nullptr, 2); }

// `length` counts the NUL (or is -1); the result carries the converted terminator.
OwnedBytes MultiByteToWide(const char* text, int length, UINT codePage) {
  if (text == nullptr) return TerminatorOnly();
  int units = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
  if (units <= 0) return TerminatorOnly();
  OwnedBytes wide = NewByteSet(nullptr, 2 * units);
  auto out = reinterpret_cast<wchar_t*>(ByteSetData(wide.get()));
  if (MultiByteToWideChar(codePage, 0, text, length, out, units) <= 0) return TerminatorOnly();
  return wide;
}

// The buffer has one byte more than the conversion needs, so the text always ends;
// an embedded zero unit ends it earlier.
OwnedText WideToMultiByte(const wchar_t* units, int count, UINT codePage) {
  int bytes = WideCharToMultiByte(codePage, 0, units, count, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return NewText("");
  OwnedText text(static_cast<char*>(AllocZeroed(bytes + 1)));
  if (WideCharToMultiByte(codePage, 0, units, count, text.get(), bytes, nullptr, nullptr) <= 0) return NewText("");
  return text;
}

// The UTF-16 step between two code pages may carry a password: leave no copy.
void Wipe(OwnedBytes& wide) {
  SecureZeroMemory(ByteSetData(wide.get()), ByteSetLength(wide.get()));
  wide.reset();
}

OwnedText Recode(OwnedBytes wide, UINT toCodePage) {
  OwnedText text = WideBytesToText(wide.get(), toCodePage);
  Wipe(wide);
  return text;
}

}  // namespace

OwnedBytes TextToWide(const char* text, OptionalCodePage codePage) {
  if (text == nullptr) text = "";
  return MultiByteToWide(text, static_cast<int>(std::strlen(text)) + 1, Chosen(codePage));
}

OwnedBytes PtrToWide(const char* address, OptionalCodePage codePage) {
  return MultiByteToWide(address, -1, Chosen(codePage));
}

OwnedText WideToText(const wchar_t* address, OptionalCodePage codePage) {
  if (address == nullptr) return NewText("");
  return WideToMultiByte(address, -1, Chosen(codePage));
}

OwnedText WideBytesToText(const ByteSet* bytes, OptionalCodePage codePage) {
  int units = ByteSetLength(bytes) / 2;
  if (units <= 0) return NewText("");
  return WideToMultiByte(WideChars(bytes), units, Chosen(codePage));
}

OwnedText GbkToUtf8(const char* text) { return Recode(TextToWide(text, kGbkCodePage), kUtf8CodePage); }

OwnedText Utf8ToGbk(const char* text) { return Recode(TextToWide(text, kUtf8CodePage), kGbkCodePage); }

OwnedText Utf8PtrToGbk(const char* address) { return Recode(PtrToWide(address, kUtf8CodePage), kGbkCodePage); }
