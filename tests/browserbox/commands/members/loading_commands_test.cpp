// Loading commands on a real box: each loader reaches its engine function with its
// conversion, and the history, load state and URL are the engine's answers.
#include "member_box.h"

namespace {

using host_runtime::IntValue;
using host_runtime::TextValue;

using LoadingCommandTest = MemberTest;

TEST_F(LoadingCommandTest, LoadersReachTheirEngineFunctionWithTheirConversion) {
  Box box = CreateBox();
  ExpectEngineCalls(box, {
      {192, {TextValue("http://127.0.0.1:1/页")}, u8"wkeLoadW({v}, http://127.0.0.1:1/页)"},
      {199, {WideValue(L"http://127.0.0.1:1/宽")}, u8"wkeLoadW({v}, http://127.0.0.1:1/宽)"},
      {197, {TextValue("http://127.0.0.1:1/页")}, u8"wkeLoadURLW({v}, http://127.0.0.1:1/页)"},
      {197, {TextValue("")}, "wkeLoadURLW({v}, )"},
      {198, {WideValue(L"http://127.0.0.1:1/宽")}, u8"wkeLoadURLW({v}, http://127.0.0.1:1/宽)"},
      {200, {TextValue("D:\\页.html")}, u8"wkeLoadFileW({v}, D:\\页.html)"},
      {201, {WideValue(L"D:\\宽.html")}, u8"wkeLoadFileW({v}, D:\\宽.html)"},
      // Eight UTF-16 units whichever form: the GBK text went through code page 936.
      {193, {TextValue("<p>页</p>")}, "wkeLoadHTMLW({v}, 8 chars)"},
      {196, {WideValue(L"<p>宽</p>")}, "wkeLoadHTMLW({v}, 8 chars)"},
      // Ten UTF-8 bytes: the plain form converts HTML and base URL, the other passes them.
      {194, {TextValue("<p>页</p>"), TextValue("http://127.0.0.1:1/基/")},
       u8"wkeLoadHtmlWithBaseUrl({v}, 10 bytes, http://127.0.0.1:1/基/)"},
      {195, {TextValue(u8"<p>页</p>"), TextValue(u8"http://127.0.0.1:1/基/")},
       u8"wkeLoadHtmlWithBaseUrl({v}, 10 bytes, http://127.0.0.1:1/基/)"},
      {115, {TextValue("http://127.0.0.1:1/表"), BytesValue("a=1")}, u8"wkePostURLW({v}, http://127.0.0.1:1/表, data, 3)"},
      {115, {TextValue("http://127.0.0.1:1/"), BytesValue("")}, "wkePostURLW({v}, http://127.0.0.1:1/, null, 0)"},
      {116, {WideValue(L"http://127.0.0.1:1/宽"), BytesValue("b=22")},
       u8"wkePostURLW({v}, http://127.0.0.1:1/宽, data, 4)"},
      {223, {}, "wkeReload({v})"},
      {0, {}, "wkeReload({v})"},
      {181, {}, "wkeStopLoading({v})"},
      {127, {}, "wkeGoBack({v})"},
      {142, {}, "wkeGoForward({v})"},
  });
}

TEST_F(LoadingCommandTest, HistoryStateAndUrlAreTheEnginesAnswers) {
  Box box = CreateBox();
  standin_set_junk_bools(1);  // bools must come back as exactly 1 or 0
  const char* first = u8"http://127.0.0.1:1/第一/";
  const char* second = "http://127.0.0.1:1/second/";
  CallMember(box, 195, {TextValue("<html><body>1</body></html>"), TextValue(first)});
  EXPECT_EQ(Value32(CallMember(box, 173)), 1u);  // still loading
  EXPECT_EQ(Value32(CallMember(box, 176)), 0u);
  PumpUntilIdle();

  struct {
    int command;
    uint32_t expected;
  } loaded[] = {{173, 0}, {174, 1}, {175, 0}, {176, 1}, {171, 1}, {169, 0}, {170, 0}, {127, 0}, {142, 0}};
  for (const auto& c : loaded) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Value32(CallMember(box, c.command)), c.expected);
  }
  EXPECT_EQ(TakeText(CallMember(box, 143)), "http://127.0.0.1:1/第一/");  // GBK
  EXPECT_EQ(TakeText(CallMember(box, 144)), first);                      // the engine's UTF-8

  CallMember(box, 195, {TextValue("<html><body>2</body></html>"), TextValue(second)});
  PumpUntilIdle();
  EXPECT_EQ(Value32(CallMember(box, 169)), 1u);
  EXPECT_EQ(Value32(CallMember(box, 127)), 1u);
  PumpUntilIdle();
  EXPECT_EQ(Value32(CallMember(box, 170)), 1u);
  EXPECT_EQ(TakeText(CallMember(box, 144)), first);
  EXPECT_EQ(Value32(CallMember(box, 142)), 1u);
  PumpUntilIdle();
  EXPECT_EQ(TakeText(CallMember(box, 144)), second);

  // Nothing listens on port 1: the load fails.
  CallMember(box, 197, {TextValue("http://127.0.0.1:1/none")});
  PumpUntilIdle();
  EXPECT_EQ(Value32(CallMember(box, 175)), 1u);
  EXPECT_EQ(Value32(CallMember(box, 174)), 0u);
  EXPECT_EQ(Value32(CallMember(box, 176)), 1u);
}

TEST_F(LoadingCommandTest, BoxWithoutUrlGivesEmptyTexts) {
  Box box = CreateBox();
  EXPECT_EQ(TakeText(CallMember(box, 143)), "");
  EXPECT_EQ(TakeText(CallMember(box, 144)), "");
}

}  // namespace
