// The five data types that commands exchange with the host, declared right
// after the browser box so that they become data types 2 to 6. A field of one
// of them names another by its slot; the order of the rows lets every slot be
// numbered before a later row refers to it.
#include "catalogue/data_types.h"

#include <vector>

#include "catalogue/value_types.h"
#include "frame/library_builder.h"

namespace catalogue {
namespace {

struct FieldRow {
  const char* name = nullptr;  // null marks an unused slot
  const char* englishName = "";
  uint32_t type = 0;
  int32_t elements = 0;  // a one-dimensional array of this many elements; 0 for a plain field
};

// "JS异常信息" has the most fields.
constexpr int kMostFields = 9;

struct DataTypeRow {
  DataTypeSlot slot;
  const char* name;
  const char* englishName;  // also the explanation: the engine structure the type mirrors
  FieldRow fields[kMostFields];
};

constexpr DataTypeRow kDataTypes[] = {
  {kMemBufType, "WKE内存缓冲区", "wkeMemBuf",
    {{"结构大小", "size", kInt}, {"数据指针", "data", kInt}, {"数据长度", "length", kInt}}},
  {kExceptionInfoType, "JS异常信息", "jsExceptionInfo",
    {{"信息", "message", kText},
     {"源代码行", "sourceLine", kText},
     {"脚本资源名", "scriptResourceName", kText},
     {"行号", "lineNumber", kInt},
     {"起始位置", "startPosition", kInt},
     {"结束位置", "endPosition", kInt},
     {"起始列", "startColumn", kInt},
     {"结束列", "endColumn", kInt},
     {"调用栈文本", "callstackString", kText}}},
  {kPostElementType, "WKEPOST元素", "wkePostBodyElement",
    {{"结构大小", "size", kInt},
     {"类型", "type “WKE元素类型_”开头常量", kInt},
     {"数据", "wkeMemBuf", kMemBufType},
     {"文件路径", "filePath", kText},
     {"文件开始位置", "fileStart", kInt64},
     {"文件长度", "fileLength -1 表示文件末尾", kInt64}}},
  {kPostElementsType, "WKEPOST元素集", "wkePostBodyElements",
    {{"结构大小", "size", kInt}, {"元素组", "", kPostElementType, 10}, {"元素数量", "", kInt}, {"是否改变", "isDirty", kBool}}},
  {kMediaLoadInfoType, "WKE媒体载入信息", "wkeMediaLoadInfo",
    {{"结构大小", "size", kInt}, {"宽度", "width", kInt}, {"高度", "height", kInt}, {"持续时间", "duration", kDouble}}},
};

// Slots in declaration order, and every field refers only to a type declared before its own.
constexpr bool RowsAreInSlotOrder() {
  for (uint32_t i = 0; i < kDataTypeSlotCount; ++i) {
    if (kDataTypes[i].slot != i + 1) return false;
    for (const FieldRow& field : kDataTypes[i].fields)
      if (field.type >= 1 && field.type <= kDataTypeSlotCount && field.type >= kDataTypes[i].slot) return false;
  }
  return true;
}
static_assert(sizeof kDataTypes / sizeof kDataTypes[0] == kDataTypeSlotCount);
static_assert(RowsAreInSlotOrder());

}  // namespace

void DeclareDataTypes() {
  LibraryBuilder& builder = TheLibraryBuilder();
  for (const DataTypeRow& row : kDataTypes) {
    for (const FieldRow& field : row.fields) {
      if (field.name == nullptr) break;
      std::vector<int32_t> dimensions;
      if (field.elements > 0) dimensions.push_back(field.elements);
      builder.AddElement(MakeElementRecord(HostTypeCode(field.type), dimensions, field.name, field.englishName));
    }
    const int32_t number =
        builder.AddDataType({.name = row.name, .englishName = row.englishName, .explanation = row.englishName});
    RememberDataTypeNumber(row.slot, number);
  }
}

}  // namespace catalogue
