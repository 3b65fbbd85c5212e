/*
 * Prepares UTF-16 text for the engine and packs its answers; WideArgument points into the byte set
 * itself when it finds a zero unit there, so that set must outlive it, and otherwise keeps its own
 * copy.
 */
#include "browserbox/convention/engine_texts.h"

#include <windows.h>

#include <cstring>

namespace engine_text {

WideArgument::WideArgument(const ByteSet* set) : text_(L"") {
  // An odd last byte is dropped: length 5 gives 2 units.
  int32_t units = ByteSetLength(set) / 2;
  const uint8_t* data = ByteSetData(set);
  if (units <= 0) return;
  for (int32_t i = 0; i < units; ++i) {
    uint16_t unit;
    std::memcpy(&unit, data + 2 * i, sizeof unit);
    if (unit == 0) {
      text_ = reinterpret_cast<const wchar_t*>(data);
      return;
    }
  }
  copy_ = NewByteSet(nullptr, (units + 1) * 2);  // the zero fill is the terminator
  std::memcpy(ByteSetData(copy_.get()), data, units * 2);
  text_ = WideChars(copy_);
}

OwnedBytes WideResult(const wchar_t* engineText) {
  if (!engineText) return NewByteSet(nullptr, 2);
  return NewByteSet(engineText, (lstrlenW(engineText) + 1) * 2);
}

}  // namespace engine_text
