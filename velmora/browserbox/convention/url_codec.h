// Percent-encoding of URL text, as the encoding commands offer it.
#pragma once

#include "browserbox/convention/memory.h"

// Every byte but ASCII letters, digits and the dot becomes "%" and two lower-case
// hex digits. With `utf8` the GBK text is encoded as its UTF-8 bytes, else as
// its own bytes. Null is the empty text.
OwnedText UrlEncode(const char* text, bool utf8);

// Turns "%" and two hex digits into the byte they give. With `utf8` the bytes
// are read as UTF-8 and returned as GBK, else returned as they are.
OwnedText UrlDecode(const char* text, bool utf8);
