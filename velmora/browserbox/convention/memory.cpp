/*
 * Hands out zero-filled process-heap blocks and takes them back by two roads. AllocZeroed and
 * FreeBlock serve the Owned types: the first ends the process instead of returning null, the
 * second passes over addresses that fail its checks. HeapAllocZeroed and HeapFreeBlock go straight
 * to the heap, so the caller tests for null.
 */
#include "browserbox/convention/memory.h"

#include <windows.h>

#include <cstring>

#include "browserbox/binding/library_exit.h"

namespace {

HANDLE ProcessHeap() {
  static HANDLE heap = GetProcessHeap();
  return heap;
}

struct ImageRange {
  const uint8_t* first;
  const uint8_t* last;  // base + image size, included
};

ImageRange OwnImage() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&OwnImage), &module);
  auto base = reinterpret_cast<const uint8_t*>(module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return ImageRange{base, base + headers->OptionalHeader.SizeOfImage};
}

bool InOwnImage(const void* address) {
  static const ImageRange image = OwnImage();
  auto byte = static_cast<const uint8_t*>(address);
  return byte >= image.first && byte <= image.last;
}

bool Readable(const void* address) {
  MEMORY_BASIC_INFORMATION info;
  if (VirtualQuery(address, &info, sizeof info) == 0 || info.State != MEM_COMMIT) return false;
  return (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) == 0;
}

bool FirstBytesReadable(const void* block) {
  auto byte = static_cast<const uint8_t*>(block);
  // The eighth byte may lie on another page than the first: for 0x20FFC it is 0x21003.
  return Readable(byte) && Readable(byte + 7);
}

}  // namespace

void* AllocZeroed(size_t size) {
  void* block = HeapAlloc(ProcessHeap(), HEAP_ZERO_MEMORY, size);
  if (block == nullptr) EndProcessOutOfMemory();
  return block;
}

void FreeBlock(const void* block) {
  if (reinterpret_cast<uintptr_t>(block) <= 0xFFFF) return;
  if (InOwnImage(block) || !FirstBytesReadable(block)) return;
  HeapFree(ProcessHeap(), 0, const_cast<void*>(block));
}

void* HeapAllocZeroed(size_t size) { return HeapAlloc(ProcessHeap(), HEAP_ZERO_MEMORY, size); }

void HeapFreeBlock(void* block) { HeapFree(ProcessHeap(), 0, block); }

void EndProcessOutOfMemory() {
  MessageBoxA(nullptr, "内存不足", "error", MB_ICONERROR);
  RunExitRoutinesAndEndProcess();
}

void WipeAndFreeText(char* text) {
  if (text == nullptr) return;
  // SecureZeroMemory, because a compiler may drop a plain memset on a block that is about to be
  // freed.
  SecureZeroMemory(text, std::strlen(text));
  FreeBlock(text);
}

OwnedText NewText(const char* bytes, size_t length) {
  // The extra byte stays zero and is the NUL; length 0 gives a one-byte block with the empty text,
  // and `bytes` may then be null.
  auto text = static_cast<char*>(AllocZeroed(length + 1));
  if (length != 0) std::memcpy(text, bytes, length);
  return OwnedText(text);
}

OwnedText NewText(const char* text) { return NewText(text, text == nullptr ? 0 : std::strlen(text)); }
