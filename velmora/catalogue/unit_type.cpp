// The browser box as the host sees it: its unit method (command 0), its own
// property, its nine events and the unit type itself (data type 1), followed
// by the five data types. The builder hands each pending property, event
// argument and event to the next record that takes them, so the order of the
// calls below is binding.
#include <vector>

#include "browserbox/unit/browser_unit_interface.h"
#include "catalogue/catalogue.h"
#include "catalogue/command_registration.h"
#include "catalogue/data_types.h"
#include "catalogue/table_rows.h"
#include "frame/library_builder.h"

namespace catalogue {
namespace {

// The unit method; unlike the commands it has no help text at all.
constexpr CommandRow kRefresh = {0, "刷新", kNoValue, {}, nullptr};

struct EventArgumentRow {
  const char* name = nullptr;  // null marks an unused slot
  const char* explanation = nullptr;
};

// "控制台消息" has the most arguments.
constexpr int kMostEventArguments = 6;

struct EventRow {
  int index;
  const char* name;
  const char* explanation;
  uint32_t returns;
  EventArgumentRow arguments[kMostEventArguments];
};

// Every argument is a 32-bit value (an int); its explanation says what it holds.
constexpr EventRow kEvents[] = {
  {0, "标题被改变", "浏览器标题被改变后触发", kNoValue, {{"wkeWebView"}, {"标题", "wkeString"}}},
  {1, "URL被改变1", "浏览器URL被改变后触发", kNoValue, {{"wkeWebView"}, {"URL", "wkeString"}}},
  {2, "URL被改变2", "浏览器URL被改变后触发", kNoValue, {{"wkeWebView"}, {"框架句柄", "程序框架的句柄"}, {"URL", "wkeString"}}},
  {3, "即将导航", "即将导航时触发", kBool, {{"wkeWebView"}, {"导航类型", "#WKE导航类型_"}, {"URL", "wkeString"}}},
  {4, "即将创建新窗口", "即将创建新窗口时触发", kInt,
    {{"wkeWebView"}, {"导航类型", "#WKE导航类型_"}, {"URL", "wkeString"}, {"窗口特征", "wkeWindowFeatures"}}},
  {5, "文档就绪1", "窗口加载完毕", kNoValue, {{"wkeWebView"}}},
  {6, "文档就绪2", "窗口加载完毕", kNoValue, {{"wkeWebView"}, {"框架句柄", "程序框架的句柄"}}},
  {7, "载入完成", "载入完成", kNoValue,
    {{"wkeWebView"}, {"URL", "wkeString"}, {"载入返回", "【#WKE载入_】"}, {"失败原因", "【wkeString】"}}},
  {8, "控制台消息", "控制台的消息", kNoValue,
    {{"wkeWebView"},
     {"级别", "【#WKE消息级别_】"},
     {"消息", "【wkeString】"},
     {"来源名", "【wkeString】"},
     {"行号", "【wkeString】"},
     {"堆栈跟踪", "【wkeString】"}}},
};

constexpr bool EventsAreNumberedInOrder() {
  for (int i = 0; i < static_cast<int>(sizeof kEvents / sizeof kEvents[0]); ++i)
    if (kEvents[i].index != i) return false;
  return true;
}
static_assert(sizeof kEvents / sizeof kEvents[0] == 9);
static_assert(EventsAreNumberedInOrder());

// The unit's methods, counted from 1 as the unit-type maker expects them: the
// unit method, then every member command.
std::vector<int32_t> MethodsCountedFromOne() {
  std::vector<int32_t> methods = {kRefresh.index + 1};
  const CommandRows members = MemberCommandRows();
  for (int i = 0; i < members.count; ++i) methods.push_back(members.rows[i].index + 1);
  return methods;
}

constexpr int32_t kTextPropertyType = 1005;
constexpr uint32_t kWindowUnitState = 0x40;
constexpr uint32_t kUnitPictureId = 2901;

void DeclareEvents(LibraryBuilder& builder) {
  for (const EventRow& event : kEvents) {
    for (const EventArgumentRow& argument : event.arguments) {
      if (argument.name == nullptr) break;
      builder.AddEventArgument({.name = argument.name, .explanation = argument.explanation, .type = kInt});
    }
    builder.AddEvent(MakeEventRecord({.name = event.name, .explanation = event.explanation, .returnType = event.returns}));
  }
}

}  // namespace
}  // namespace catalogue

void DeclareBrowserUnit() {
  using namespace catalogue;
  LibraryBuilder& builder = TheLibraryBuilder();
  AddCommandRow(kRefresh, kUnitMethodCategory, "Refresh", "&velmora_");
  builder.AddUnitProperty({.name = "UserAgent", .englishName = "UserAgent", .type = kTextPropertyType});
  DeclareEvents(builder);
  builder.AddWindowUnit(MakeUnitTypeRecord("Velmora浏览框", "Velmora", "Velmora支持库的浏览框，在程序窗口中显示和操作网页。",
                                           MethodsCountedFromOne(), false, kWindowUnitState, kUnitPictureId,
                                           reinterpret_cast<const void*>(&BrowserUnitInterface)));
  DeclareDataTypes();
}
