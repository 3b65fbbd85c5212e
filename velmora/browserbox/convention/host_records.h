// The library's data types as the host holds their values: one block per value,
// fields in order; a text field holds a GBK text block, a field of a data type
// the address of that type's own block, an array field the address of an array
// block. Every block is the host's once handed over.
#pragma once

#include <cstddef>
#include <cstdint>

// "WKE内存缓冲区"
struct HostMemBuf {
  int32_t size;
  int32_t data;  // an address, as the host's int
  int32_t length;
};
static_assert(sizeof(HostMemBuf) == 12, "WKE内存缓冲区 is 12 bytes");

// "JS异常信息"
struct HostExceptionInfo {
  char* message;
  char* sourceLine;
  char* scriptResourceName;
  int32_t lineNumber;
  int32_t startPosition;
  int32_t endPosition;
  int32_t startColumn;
  int32_t endColumn;
  char* callstack;
};
static_assert(sizeof(HostExceptionInfo) == 36, "JS异常信息 is 36 bytes");

// "WKEPOST元素"
struct HostPostElement {
  int32_t size;
  int32_t type;  // a "WKE元素类型_" constant
  HostMemBuf* data;
  char* filePath;
  int64_t fileStart;
  int64_t fileLength;  // -1: to the end of the file
};
static_assert(sizeof(HostPostElement) == 32 && offsetof(HostPostElement, fileStart) == 16,
              "WKEPOST元素 is 32 bytes");

// A one-dimensional host array of records: {int32 1, int32 n, n block addresses}.
struct HostRecordArray {
  int32_t dimensions;
  int32_t count;
  // `count` addresses follow
};

// "WKEPOST元素集"
struct HostPostElements {
  int32_t size;
  HostRecordArray* elements;  // of HostPostElement, 10 in a new record
  int32_t count;
  int32_t dirty;  // bool
};
static_assert(sizeof(HostPostElements) == 16, "WKEPOST元素集 is 16 bytes");
