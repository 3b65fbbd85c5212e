// Command 78 "WKE取POST数据": the post body of a network job, copied into the
// caller's "WKEPOST元素集" record.
#include "browserbox/commands/post_body.h"

#include "browserbox/binding/engine_imports.h"
#include "browserbox/commands/website_commands.h"
#include "browserbox/convention/text_codec.h"

namespace {

constexpr int32_t kElementsInNewRecord = 10;

HostPostElement** ElementSlots(HostRecordArray* array) {
  return static_cast<HostPostElement**>(ArrayElements(array));
}

HostMemBuf* NewMemBuf() { return static_cast<HostMemBuf*>(AllocZeroed(sizeof(HostMemBuf))); }

HostPostElement* NewElement() {
  auto element = static_cast<HostPostElement*>(AllocZeroed(sizeof(HostPostElement)));
  element->data = NewMemBuf();
  return element;
}

HostRecordArray* NewElementArray(int32_t count) {
  auto array = static_cast<HostRecordArray*>(AllocZeroed(sizeof(HostRecordArray) + count * sizeof(void*)));
  array->dimensions = 1;
  array->count = count;
  HostPostElement** slots = ElementSlots(array);
  for (int32_t i = 0; i < count; ++i) slots[i] = NewElement();
  return array;
}

void FreeElementArray(HostRecordArray* array) {
  if (array == nullptr) return;
  HostPostElement** slots = ElementSlots(array);
  for (int32_t i = 0, count = ArrayElementCount(array); i < count; ++i) {
    if (slots[i] == nullptr) continue;
    FreeBlock(slots[i]->data);
    FreeBlock(slots[i]->filePath);
    FreeBlock(slots[i]);
  }
  FreeBlock(array);
}

// The caller's record; a variable that holds none gets a new one, as the host
// makes it.
HostPostElements* RecordOf(HostPostElements** variable) {
  if (*variable == nullptr) {
    *variable = static_cast<HostPostElements*>(AllocZeroed(sizeof(HostPostElements)));
    (*variable)->elements = NewElementArray(kElementsInNewRecord);
  }
  return *variable;
}

// Every field is the engine element's, or cleared when it has none (or the
// element pointer is null): nothing of an earlier job stays behind.
void SetElement(const wkePostBodyElement* from, HostPostElement& to) {
  HostMemBuf* data = to.data != nullptr ? to.data : NewMemBuf();
  FreeBlock(to.filePath);
  to = HostPostElement{};
  *data = HostMemBuf{};
  to.data = data;
  if (from == nullptr) return;

  to.size = from->size;
  to.type = from->type;
  if (from->data != nullptr) {
    to.data->size = from->data->size;
    to.data->data = reinterpret_cast<int32_t>(from->data->data);
    to.data->length = from->data->length;
  }
  if (from->filePath != nullptr) {
    to.filePath = WideToText(engine::wkeGetStringW(from->filePath), kGbkCodePage).release();
  }
  to.fileStart = from->fileStart;
  to.fileLength = from->fileLength;
}

}  // namespace

bool CopyPostBody(const wkePostBodyElements* body, HostPostElements** variable) {
  if (body == nullptr || variable == nullptr) return false;
  HostPostElements* record = RecordOf(variable);
  record->size = body->size;
  record->count = body->elementSize;
  record->dirty = body->isDirty != 0 ? 1 : 0;

  int32_t count = body->elementSize > 0 ? body->elementSize : 0;
  if (count > ArrayElementCount(record->elements)) {
    FreeElementArray(record->elements);
    record->elements = NewElementArray(count);
  }
  // Elements past the count are cleared too: an earlier job's buffer address
  // would point into engine memory that is gone.
  HostPostElement** slots = ElementSlots(record->elements);
  for (int32_t i = 0, held = ArrayElementCount(record->elements); i < held; ++i) {
    if (slots[i] == nullptr) slots[i] = NewElement();
    SetElement(i < count && body->element != nullptr ? body->element[i] : nullptr, *slots[i]);
  }
  return true;
}

namespace website {

void GetPostBody(const CommandArgs& in, CommandResult& out) {
  const wkePostBodyElements* body = engine::wkeNetGetPostBody(reinterpret_cast<wkeNetJob>(in.Uint(1)));
  out.SetBool(CopyPostBody(body, in.Variable<HostPostElements>(2)));
}

}  // namespace website
