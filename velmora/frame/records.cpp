/*
 * Gives the catalogue's records their own texts and builds the records that need more than plain
 * fields. Each maker returns a new record and leaves the caller's data as it was. RecordText does
 * the copying underneath, whenever a literal or another record's text is stored.
 */
#include "frame/records.h"

#include <cstring>

RecordText::RecordText(const char* text) {
  if (!text) return;
  // The extra byte holds the terminator: "URL" takes 4 bytes.
  const size_t size = std::strlen(text) + 1;
  text_.reset(new char[size]);
  std::memcpy(text_.get(), text, size);
}

RecordText& RecordText::operator=(const RecordText& other) {
  // The copy is made first and then moved in, so a failed allocation leaves the old text intact.
  if (this != &other) *this = RecordText(other.get());
  return *this;
}

EventDeclRecord MakeEventRecord(EventDeclRecord event) {
  event.state |= 0x80000000u;
  return event;
}

DataTypeRecord MakeUnitTypeRecord(const char* name, const char* englishName, const char* explanation,
                                  std::vector<int32_t> methods, bool methodsZeroBased, uint32_t state,
                                  uint32_t bitmapId, const void* interfaceFunction) {
  DataTypeRecord unit{name, englishName, explanation};
  // The count is read here because the list is moved away below.
  unit.methodCount = static_cast<int32_t>(methods.size());
  // Unit method lists count commands from 1; the host counts from 0.
  if (!methodsZeroBased)
    for (int32_t& method : methods) --method;
  unit.methods = std::move(methods);
  unit.state = state | 0x40u;
  unit.bitmapId = bitmapId;
  unit.interfaceFunction = interfaceFunction;
  return unit;
}

ElementRecord MakeElementRecord(uint32_t type, const std::vector<int32_t>& dimensions, const char* name,
                                const char* englishName, const char* explanation, uint32_t state,
                                int32_t defaultValue) {
  ElementRecord element{type, {}, name, englishName, explanation, state, defaultValue};
  if (!dimensions.empty()) {
    // Dimensions {2, 3} give 9 bytes: 02, then 02 00 00 00 and 03 00 00 00.
    element.arraySpec.push_back(static_cast<uint8_t>(dimensions.size()));
    for (int32_t count : dimensions) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(&count);
      element.arraySpec.insert(element.arraySpec.end(), bytes, bytes + sizeof count);
    }
  }
  return element;
}
