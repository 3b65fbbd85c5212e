// The library's blocks: all from the process heap, zero-filled. Blocks handed to
// the host as results become the host's.
#pragma once

#include <cstddef>
#include <memory>

// General allocation. Never returns null: an exhausted heap shows "内存不足" and
// ends the process (EndProcessOutOfMemory).
void* AllocZeroed(size_t size);

// General release; accepts any value. Ignores values up to 0xFFFF, addresses in
// the library's own image (its read-only empty values) and unreadable addresses.
void FreeBlock(const void* block);

// Unguarded pair for blocks that outlive a command or pass into the engine's
// keeping. HeapAllocZeroed returns null when the heap is exhausted.
void* HeapAllocZeroed(size_t size);
void HeapFreeBlock(void* block);

// The out-of-memory end: box "内存不足" titled "error", the library's exit
// routines, then the process ends with exit code 0.
[[noreturn]] void EndProcessOutOfMemory();

// Ownership of a block from AllocZeroed, released with FreeBlock.
struct FreeBlockDeleter {
  void operator()(const void* block) const { FreeBlock(block); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeBlockDeleter>;
using OwnedText = Owned<char>;  // NUL-terminated text (GBK unless stated otherwise)

// A text that holds a secret (a password): its bytes are wiped before the block
// goes back to the heap.
void WipeAndFreeText(char* text);
struct WipeTextDeleter {
  void operator()(char* text) const { WipeAndFreeText(text); }
};
using SecretText = std::unique_ptr<char, WipeTextDeleter>;

// A new text block holding `length` bytes of `bytes` and a NUL.
OwnedText NewText(const char* bytes, size_t length);
OwnedText NewText(const char* text);  // copy of a NUL-terminated text; null gives the empty text
