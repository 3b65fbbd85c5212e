// Copying the engine's post body into the host's "WKEPOST元素集" record: the
// element array grows to fit and otherwise keeps its size, its elements past the
// count cleared.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/commands/post_body.h"
#include "browserbox/convention/command_frame.h"
#include "heap_scan.h"

namespace {

// An engine post body of `count` elements; element i carries i in its fields.
class EngineBody {
 public:
  // The body points to pointers_, whose entries point into elements_, whose entries point into
  // buffers_. The vectors get their full size up front and never grow, so these addresses stay
  // good as long as the object lives. A copy of the object would still point into the original.
  explicit EngineBody(int count) : elements_(count), pointers_(count), buffers_(count) {
    for (int i = 0; i < count; ++i) {
      buffers_[i] = wkeMemBuf{12, &buffers_[i], 100 + i};
      // The numbers differ by field and by index, so a mixed-up copy shows: element 2 has file
      // start 2, file length 1002 and buffer length 102.
      elements_[i] = wkePostBodyElement{32, wkeHttBodyElementTypeData, &buffers_[i], nullptr, i, 1000 + i};
      pointers_[i] = &elements_[i];
    }
    body_ = wkePostBodyElements{16, pointers_.data(), count, 0};
  }
  wkePostBodyElements* get() { return &body_; }
  wkePostBodyElement& element(int i) { return elements_[i]; }
  // Leaves a null entry within the count, which itself does not change.
  void Drop(int i) { pointers_[i] = nullptr; }

 private:
  std::vector<wkePostBodyElement> elements_;
  std::vector<wkePostBodyElement*> pointers_;
  std::vector<wkeMemBuf> buffers_;
  wkePostBodyElements body_;
};

// The slots of the host array hold addresses of element records, not the records themselves.
HostPostElement* Element(HostPostElements* record, int i) {
  return static_cast<HostPostElement**>(ArrayElements(record->elements))[i];
}

// A record as a host would hold one, with 10 elements that already hold values.
HostPostElements* FilledRecord() {
  // Starting from a null record makes CopyPostBody create one. The file start 77 matches no index
  // used by the tests, so a value left over from here is recognisable.
  HostPostElements* record = nullptr;
  EngineBody old(10);
  for (int i = 0; i < 10; ++i) old.element(i).fileStart = 77;
  EXPECT_TRUE(CopyPostBody(old.get(), &record));
  return record;
}

TEST(PostBody, GrowsTheElementArrayToTheBodysCount) {
  HostPostElements* record = FilledRecord();
  EngineBody body(12);
  // The low byte of 0x100 is zero, so a copy that looked at one byte would miss it; the record
  // gets a plain 1.
  body.get()->isDirty = 0x100;  // any set bit of the word counts
  ASSERT_TRUE(CopyPostBody(body.get(), &record));
  EXPECT_EQ(record->count, 12);
  EXPECT_EQ(record->dirty, 1);
  ASSERT_EQ(ArrayElementCount(record->elements), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(Element(record, i)->fileStart, i);
    EXPECT_EQ(Element(record, i)->fileLength, 1000 + i);
    EXPECT_EQ(Element(record, i)->data->length, 100 + i);
  }
}

// Nothing of an earlier job stays behind: its buffer address points into engine
// memory that is gone.
TEST(PostBody, NullElementsAndThosePastTheCountAreCleared) {
  wkeString path = engine::wkeCreateStringW(L"C:\\earlier.txt", 14);
  HostPostElements* record = nullptr;
  EngineBody earlier(10);
  for (int i = 0; i < 10; ++i) earlier.element(i).filePath = path;
  ASSERT_TRUE(CopyPostBody(earlier.get(), &record));
  // The engine string is deleted before the path is checked, so the record must hold its own copy.
  engine::wkeDeleteString(path);
  ASSERT_STREQ(Element(record, 9)->filePath, "C:\\earlier.txt");

  EngineBody body(3);
  body.Drop(1);
  ASSERT_TRUE(CopyPostBody(body.get(), &record));
  EXPECT_EQ(record->count, 3);
  // Three elements fit into ten, so the array is not shrunk; the seven spare ones are cleared
  // instead.
  ASSERT_EQ(ArrayElementCount(record->elements), 10);
  EXPECT_EQ(Element(record, 0)->fileLength, 1000);
  EXPECT_EQ(Element(record, 2)->fileLength, 1002);
  // Element 1 is the null entry within the count; 3, 4 and 9 lie past it.
  for (int i : {1, 3, 4, 9}) {
    SCOPED_TRACE(i);
    HostPostElement* cleared = Element(record, i);
    EXPECT_EQ(cleared->size, 0);
    EXPECT_EQ(cleared->type, 0);
    EXPECT_EQ(cleared->fileStart, 0);
    EXPECT_EQ(cleared->fileLength, 0);
    EXPECT_EQ(cleared->filePath, nullptr);
    // Clearing zeroes the data record but keeps it, so a host can read through the pointer without
    // a null test.
    ASSERT_NE(cleared->data, nullptr);
    EXPECT_EQ(cleared->data->size, 0);
    EXPECT_EQ(cleared->data->data, 0);
    EXPECT_EQ(cleared->data->length, 0);
  }
}

TEST(PostBody, FilePathBecomesGbkText) {
  HostPostElements* record = FilledRecord();
  EngineBody body(1);
  wkeString path = engine::wkeCreateStringW(L"D:\\上传.txt", 9);
  body.element(0).type = wkeHttBodyElementTypeFile;
  body.element(0).filePath = path;
  // The filled record already has buffer values in element 0, so the zeros checked below show that
  // they were overwritten.
  body.element(0).data = nullptr;  // a file element has no buffer: none is reported
  ASSERT_TRUE(CopyPostBody(body.get(), &record));
  EXPECT_EQ(Element(record, 0)->type, 1);
  EXPECT_STREQ(Element(record, 0)->filePath, "D:\\上传.txt");
  EXPECT_EQ(Element(record, 0)->data->data, 0);
  EXPECT_EQ(Element(record, 0)->data->length, 0);
  engine::wkeDeleteString(path);
}

TEST(PostBody, AReplacedPathIsFreed) {
  // Long and unusual, so that nothing else on the heap is likely to match. This array is on the
  // stack, outside the scanned heap.
  const char oldPath[] = "C:\\旧的上传-0123456789.txt";
  const wchar_t widePath[] = L"C:\\旧的上传-0123456789.txt";
  wkeString path = engine::wkeCreateStringW(widePath, std::size(widePath) - 1);
  HostPostElements* record = nullptr;
  EngineBody first(2);
  first.element(0).filePath = path;
  first.element(1).filePath = path;
  ASSERT_TRUE(CopyPostBody(first.get(), &record));
  // Without this check the later EXPECT_FALSE would also pass if the scan found nothing at all.
  ASSERT_TRUE(HeapHolds(oldPath, sizeof oldPath, HeapBlocks::kInUse)) << "the scan must see the copies";
  engine::wkeDeleteString(path);

  wkeString other = engine::wkeCreateStringW(L"C:\\new.txt", 10);
  EngineBody second(2);
  // Element 1 gets no path, so one old copy is replaced and the other merely cleared; both have to
  // be freed for the scan to come up empty.
  second.element(0).filePath = other;
  ASSERT_TRUE(CopyPostBody(second.get(), &record));
  EXPECT_FALSE(HeapHolds(oldPath, sizeof oldPath, HeapBlocks::kInUse));
  EXPECT_STREQ(Element(record, 0)->filePath, "C:\\new.txt");
  engine::wkeDeleteString(other);
}

TEST(PostBody, AMissingDataRecordIsMade) {
  HostPostElements* record = FilledRecord();
  // The pointer is fetched once and used again after the second copy, which relies on CopyPostBody
  // filling the existing element in place.
  HostPostElement* element = Element(record, 0);
  FreeBlock(element->data);
  element->data = nullptr;
  EngineBody body(1);
  ASSERT_TRUE(CopyPostBody(body.get(), &record));
  ASSERT_NE(element->data, nullptr);
  EXPECT_EQ(element->data->size, 12);
  EXPECT_EQ(element->data->length, 100);
}

TEST(PostBody, NoBodyChangesNothing) {
  HostPostElements* record = FilledRecord();
  // A copy of the record's own fields, enough to notice a new array or a changed count.
  HostPostElements before = *record;
  EXPECT_FALSE(CopyPostBody(nullptr, &record));
  EXPECT_EQ(record->elements, before.elements);
  EXPECT_EQ(record->count, before.count);
}

}  // namespace
