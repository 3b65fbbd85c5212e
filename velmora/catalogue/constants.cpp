// The library's 84 named constants: the engine's enumeration values, grouped
// by the prefix of their names. Each explanation is the engine's own name for
// the value; cursor kinds carry none.
#include "catalogue/catalogue.h"
#include "frame/library_builder.h"

namespace catalogue {
namespace {

struct ConstantRow {
  const char* name;
  int value;
  const char* explanation = "";
};

constexpr ConstantRow kConstants[] = {
  // Cookie operations, the argument of "执行COOKIE命令" (202).
  {"COOKIE命令_从文件重新载入", 3, "wkeCookieCommandReloadCookiesFromFile"},
  {"COOKIE命令_清除会话COOKIES", 1, "wkeCookieCommandClearSessionCookies"},
  {"COOKIE命令_全部清除", 0, "wkeCookieCommandClearAllCookies"},
  {"COOKIE命令_刷新到文件", 2, "wkeCookieCommandFlushCookiesToFile"},
  // Script value types, the results of "JS取参数类型" and "JS取类型" (30, 31).
  {"JS类型_对象", 3, "JSTYPE_OBJECT"},
  {"JS类型_函数", 4, "JSTYPE_FUNCTION"},
  {"JS类型_逻辑型", 2, "JSTYPE_BOOLEAN"},
  {"JS类型_数值型", 0, "JSTYPE_NUMBER"},
  {"JS类型_未定义", 5, "JSTYPE_UNDEFINED"},
  {"JS类型_文本型", 1, "JSTYPE_STRING"},
  // Cursor kinds, the result of "取鼠标类型" (159).
  {"WkeCursorInfoAlias", 33},
  {"WkeCursorInfoCell", 31},
  {"WkeCursorInfoColumnResize", 18},
  {"WkeCursorInfoContextMenu", 32},
  {"WkeCursorInfoCopy", 36},
  {"WkeCursorInfoCross", 1},
  {"WkeCursorInfoCustom", 43},
  {"WkeCursorInfoEastPanning", 21},
  {"WkeCursorInfoEastResize", 6},
  {"WkeCursorInfoEastWestResize", 15},
  {"WkeCursorInfoGrab", 41},
  {"WkeCursorInfoGrabbing", 42},
  {"WkeCursorInfoHand", 2},
  {"WkeCursorInfoHelp", 5},
  {"WkeCursorInfoIBeam", 3},
  {"WkeCursorInfoMiddlePanning", 20},
  {"WkeCursorInfoMove", 29},
  {"WkeCursorInfoNoDrop", 35},
  {"WkeCursorInfoNone", 37},
  {"WkeCursorInfoNorthEastPanning", 23},
  {"WkeCursorInfoNorthEastResize", 8},
  {"WkeCursorInfoNorthEastSouthWestResize", 16},
  {"WkeCursorInfoNorthPanning", 22},
  {"WkeCursorInfoNorthResize", 7},
  {"WkeCursorInfoNorthSouthResize", 14},
  {"WkeCursorInfoNorthWestPanning", 24},
  {"WkeCursorInfoNorthWestResize", 9},
  {"WkeCursorInfoNorthWestSouthEastResize", 17},
  {"WkeCursorInfoNotAllowed", 38},
  {"WkeCursorInfoPointer", 0},
  {"WkeCursorInfoProgress", 34},
  {"WkeCursorInfoRowResize", 19},
  {"WkeCursorInfoSouthEastPanning", 26},
  {"WkeCursorInfoSouthEastResize", 11},
  {"WkeCursorInfoSouthPanning", 25},
  {"WkeCursorInfoSouthResize", 10},
  {"WkeCursorInfoSouthWestPanning", 27},
  {"WkeCursorInfoSouthWestResize", 12},
  {"WkeCursorInfoVerticalText", 30},
  {"WkeCursorInfoWait", 4},
  {"WkeCursorInfoWestPanning", 28},
  {"WkeCursorInfoWestResize", 13},
  {"WkeCursorInfoZoomIn", 39},
  {"WkeCursorInfoZoomOut", 40},
  // Proxy kinds, the first argument of "WKE置代理" and "置代理" (102, 212).
  {"WKE代理_HTTP", 1, "WKE_PROXY_HTTP"},
  {"WKE代理_SOCKS4", 2, "WKE_PROXY_SOCKS4"},
  {"WKE代理_SOCKS4A", 3, "WKE_PROXY_SOCKS4A"},
  {"WKE代理_SOCKS5", 4, "WKE_PROXY_SOCKS5"},
  {"WKE代理_SOCKS5HOSTNAME", 5, "WKE_PROXY_SOCKS5HOSTNAME"},
  {"WKE代理_无", 0, "WKE_PROXY_NONE"},
  // Navigation types, the argument "导航类型" of events 3 and 4.
  {"WKE导航类型_表单提交", 1, "WKE_NAVIGATION_TYPE_FORMSUBMITTE"},
  {"WKE导航类型_表单重新提交", 4, "WKE_NAVIGATION_TYPE_FORMRESUBMITT"},
  {"WKE导航类型_单击链接", 0, "WKE_NAVIGATION_TYPE_LINKCLICK"},
  {"WKE导航类型_后退", 2, "WKE_NAVIGATION_TYPE_BACKFORWARD"},
  {"WKE导航类型_其他", 5, "WKE_NAVIGATION_TYPE_OTHER"},
  {"WKE导航类型_重新载入", 3, "WKE_NAVIGATION_TYPE_RELOAD"},
  // Request methods, the result of "WKE网络取请求方法" (91).
  {"WKE请求类型_GET", 1, "kWkeRequestTypeGet"},
  {"WKE请求类型_POST", 2, "kWkeRequestTypePost"},
  {"WKE请求类型_PUT", 3, "kWkeRequestTypePut"},
  {"WKE请求类型_无效", 0, "KWkeRequestTypeInvalidation"},
  // File positions, named after the C library's seek origins.
  {"WKE文件移动_当前", 1, "SEEK_CUR"},
  {"WKE文件移动_首", 0, "SEEK_SET"},
  {"WKE文件移动_尾", 2, "SEEK_END"},
  // Console message levels, the argument "级别" of event 8.
  {"WKE消息级别_DEBUG", 4, "wkeLevelDebug"},
  {"WKE消息级别_ERROR", 3, "wkeLevelError"},
  {"WKE消息级别_INFO", 5, "wkeLevelInfo"},
  {"WKE消息级别_LOG", 1, "wkeLevelLog"},
  {"WKE消息级别_REVOKEDERROR", 6, "wkeLevelRevokedError"},
  {"WKE消息级别_WARNING", 2, "wkeLevelWarning"},
  // Post body element kinds, the field "类型" of "WKEPOST元素".
  {"WKE元素类型_数据", 0, "wkeHttBodyElementTypeData"},
  {"WKE元素类型_文件", 1, "wkeHttBodyElementTypeFile"},
  // Load results, the argument "载入返回" of event 7.
  {"WKE载入_成功", 0, "WKE_LOADING_SUCCEEDED"},
  {"WKE载入_取消", 2, "WKE_LOADING_CANCELED"},
  {"WKE载入_失败", 1, "WKE_LOADING_FAILED"},
};
static_assert(sizeof kConstants / sizeof kConstants[0] == 84);

}  // namespace
}  // namespace catalogue

void DeclareConstants() {
  LibraryBuilder& builder = TheLibraryBuilder();
  for (const catalogue::ConstantRow& row : catalogue::kConstants)
    builder.AddConstant({.name = row.name,
                         .englishName = row.name,
                         .explanation = row.explanation,
                         .reserved = 1,
                         .kind = 1,
                         .value = static_cast<double>(row.value)});
}
