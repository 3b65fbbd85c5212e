// Text as the engine takes it and gives it back, for the view operations.
#pragma once

#include "browserbox/convention/byte_set.h"
#include "browserbox/convention/memory.h"
#include "browserbox/convention/text_codec.h"

namespace engine_text {

// An empty text reaches the engine as an empty string, never as null.
inline const char* Unchanged(const char* text) { return text ? text : ""; }

// The UTF-16 text of a "W" argument, which the engine reads up to its terminator.
// A byte set without a zero unit is copied with one added, and an empty one is the
// empty string, so the engine never reads past the program's data.
class WideArgument {
 public:
  explicit WideArgument(const ByteSet* set);
  const wchar_t* get() const { return text_; }

 private:
  OwnedBytes copy_;
  const wchar_t* text_;
};

// GBK text as UTF-16 (code page 936) and as UTF-8; each owns its conversion.
class Utf16 {
 public:
  explicit Utf16(const char* text) : bytes_(TextToWide(text, kGbkCodePage)) {}
  const wchar_t* get() const { return WideChars(bytes_); }

 private:
  OwnedBytes bytes_;
};

class Utf8 {
 public:
  explicit Utf8(const char* text) : text_(GbkToUtf8(text)) {}
  const char* get() const { return text_.get(); }

 private:
  OwnedText text_;
};

// Results: a new text or byte set, also for a null answer of the engine.
inline OwnedText Copied(const char* engineText) { return NewText(engineText); }
inline OwnedText FromUtf8(const char* engineText) { return Utf8PtrToGbk(engineText); }
inline OwnedText FromUtf16(const wchar_t* engineText) { return WideToText(engineText, kGbkCodePage); }
// The units and their two-byte terminator; a null answer gives the terminator alone.
OwnedBytes WideResult(const wchar_t* engineText);

}  // namespace engine_text
