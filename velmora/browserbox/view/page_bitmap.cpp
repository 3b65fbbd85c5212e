// The screenshot: the whole page, drawn at its content size, as an in-memory BMP file.
#include <cstring>

#include "browserbox/binding/engine_imports.h"
#include "browserbox/view/engine_view.h"

namespace {

#pragma pack(push, 1)
// File header and information header of a top-down 32-bit BMP file.
struct PageBitmapHeader {
  uint16_t fileType;
  uint32_t fileSize;
  uint16_t reserved1;
  uint16_t reserved2;
  uint32_t pixelOffset;
  uint32_t infoSize;
  int32_t width;
  int32_t height;  // negative: rows stored top row first
  uint16_t planes;
  uint16_t bitsPerPixel;
  uint32_t compression;
  uint32_t imageSize;
  int32_t xPixelsPerMetre;
  int32_t yPixelsPerMetre;
  uint32_t coloursUsed;
  uint32_t importantColours;
};
#pragma pack(pop)
static_assert(sizeof(PageBitmapHeader) == 54, "pixels of a page bitmap start at 54");

constexpr int32_t kPixelsPerMetre = 3780;  // 96 dots per inch
// A byte set's length is a 32-bit signed count that includes the header.
constexpr uint64_t kLargestImage = 0x7FFFFFFF - sizeof(PageBitmapHeader);

PageBitmapHeader PageBitmapFile(int32_t width, int32_t height, uint32_t imageSize) {
  PageBitmapHeader header = {};
  header.fileType = 0x4D42;  // "BM"
  header.fileSize = imageSize + sizeof header;
  header.pixelOffset = sizeof header;
  header.infoSize = 40;
  header.width = width;
  header.height = -height;
  header.planes = 1;
  header.bitsPerPixel = 32;
  header.imageSize = imageSize;
  header.xPixelsPerMetre = kPixelsPerMetre;
  header.yPixelsPerMetre = kPixelsPerMetre;
  return header;
}

// While the page is drawn at its content size the engine holds a surface as
// large as the image beside the result; a 32-bit process may not have room for
// both, and an engine without its surface cannot go on. The room is tried and
// given back before the resize, so that the engine can take it.
bool RoomForEngineSurface(uint32_t imageSize) {
  if (imageSize == 0) return true;
  void* room = VirtualAlloc(nullptr, imageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!room) return false;
  VirtualFree(room, 0, MEM_RELEASE);
  return true;
}

}  // namespace

OwnedBytes EngineView::CapturePageBitmap() {
  if (!view_) return NewByteSet(nullptr, 0);
  engine::wkeRunJS(view_, "document.body.style.overflow='hidden'");
  int32_t w = engine::wkeGetContentWidth(view_);
  int32_t h = engine::wkeGetContentHeight(view_);
  int32_t viewWidth = engine::wkeGetWidth(view_);
  int32_t viewHeight = engine::wkeGetHeight(view_);
  uint64_t pixelBytes = (w > 0 && h > 0) ? static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4 : 0;
  // A page whose image cannot be one byte set, or whose memory cannot be had,
  // gives no image: the program goes on without it. Its size would otherwise
  // wrap, and the engine would draw past the buffer.
  auto n = static_cast<uint32_t>(pixelBytes);
  OwnedBytes file;
  if (pixelBytes <= kLargestImage) {
    file.reset(static_cast<ByteSet*>(HeapAllocZeroed(sizeof(ByteSet) + sizeof(PageBitmapHeader) + n)));
  }
  if (!file || !RoomForEngineSurface(n)) {
    engine::wkeRunJS(view_, "document.body.style.overflow='visible'");
    return NewByteSet(nullptr, 0);
  }
  engine::wkeResize(view_, w, h);

  file->dimensions = 1;
  file->length = static_cast<int32_t>(n + sizeof(PageBitmapHeader));
  uint8_t* data = ByteSetData(file.get());
  PageBitmapHeader header = PageBitmapFile(w, h, n);
  std::memcpy(data, &header, sizeof header);
  // The engine's rows (pitch 0: w x 4 bytes, top row first) are the file's pixel
  // data as they stand. An empty page gives the header alone and the engine no
  // buffer to draw into.
  if (n != 0) engine::wkePaint(view_, data + sizeof header, 0);

  engine::wkeResize(view_, viewWidth, viewHeight);
  engine::wkeRunJS(view_, "document.body.style.overflow='visible'");
  return file;
}
