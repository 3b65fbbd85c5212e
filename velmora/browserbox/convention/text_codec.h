// Conversions between the host's GBK text and the engine's UTF-16 and UTF-8.
// Every result is a new block owned by the caller; a refused conversion gives the
// empty result of its kind (the empty text, or the byte set of one zero unit).
#pragma once

#include <windows.h>

#include <optional>

#include "browserbox/convention/byte_set.h"
#include "browserbox/convention/memory.h"

// A code page the caller may or may not give: a given one (0 included, the
// system code page) is used as it is; an absent one means 936.
using OptionalCodePage = std::optional<UINT>;
constexpr UINT kGbkCodePage = 936;
constexpr UINT kUtf8CodePage = 65001;

// Text (null is the empty text) to UTF-16 units with a two-byte terminator.
OwnedBytes TextToWide(const char* text, OptionalCodePage codePage = std::nullopt);
// The same for any NUL-terminated multibyte text; null gives the terminator only.
OwnedBytes PtrToWide(const char* address, OptionalCodePage codePage = std::nullopt);
// NUL-terminated UTF-16 to text; null gives the empty text.
OwnedText WideToText(const wchar_t* address, OptionalCodePage codePage = std::nullopt);
// UTF-16 units of a byte set (an odd last byte ignored) to text ending at the
// first zero unit; null or empty gives the empty text.
OwnedText WideBytesToText(const ByteSet* bytes, OptionalCodePage codePage = std::nullopt);

OwnedText GbkToUtf8(const char* text);
OwnedText Utf8ToGbk(const char* text);
OwnedText Utf8PtrToGbk(const char* address);
