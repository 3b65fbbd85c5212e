// View-settings commands on a real box: switches, collection, user agent, plug-in
// directories, the view's proxy, device parameters, debug settings and the
// network interface.
#include "member_box.h"

namespace {

using host_runtime::IntValue;
using host_runtime::TextValue;

using SettingsCommandTest = MemberTest;

TEST_F(SettingsCommandTest, EachSwitchReachesItsEngineFunctionAsOneOrZero) {
  Box box = CreateBox();
  const struct {
    int command;
    const char* engineFunction;
  } switches[] = {
      {134, "wkeSetHeadlessEnabled"},     {135, "wkeSetNpapiPluginsEnabled"},
      {136, "wkeSetTouchEnabled"},        {137, "wkeSetNavigationToNewWindowEnable"},
      {138, "wkeSetMemoryCacheEnable"},   {139, "wkeSetMouseEnabled"},
      {140, "wkeSetDragEnable"},          {141, "wkeSetDragDropEnable"},
      {132, "wkeSetCspCheckEnable"},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(s.engineFunction);
    CallMember(box, s.command, {BoolValue(true)});
    EXPECT_EQ(Setting(box, s.engineFunction), "1");
    CallMember(box, s.command, {BoolValue(false)});
    EXPECT_EQ(Setting(box, s.engineFunction), "0");
  }
}

TEST_F(SettingsCommandTest, ValuesReachTheEngineWithTheirConversion) {
  Box box = CreateBox();
  ExpectEngineCalls(box, {
      {133, {IntValue(250)}, "wkeGC({v}, 250)"},
      {222, {IntValue(30)}, "wkeSetResourceGc({v}, 30)"},
      {179, {TextValue("D:\\插件")}, u8"wkeAddPluginDirectory({v}, D:\\插件)"},
      {180, {WideValue(L"D:\\插件W")}, u8"wkeAddPluginDirectory({v}, D:\\插件W)"},
      {204, {WideValue(L"Agent/宽")}, u8"wkeSetUserAgentW({v}, Agent/宽)"},
      // Texts passed unchanged keep their GBK bytes (plain literals are GBK here).
      {220, {TextValue("网卡0")}, "wkeSetViewNetInterface({v}, 网卡0)"},
      // The device name and text go unchanged, the float's bits too.
      {216, {TextValue("设备.触点"), TextValue("文本"), IntValue(5), FloatValue(2.5f)},
       "wkeSetDeviceParameter({v}, 设备.触点, 文本|5|2.5)"},
      // The name goes unchanged; only the plain form's value becomes UTF-8.
      {218, {TextValue("选项"), TextValue("值")}, std::string("wkeSetDebugConfig({v}, 选项, ") + u8"值)"},
      {219, {TextValue("option"), TextValue(u8"值")}, u8"wkeSetDebugConfig({v}, option, 值)"},
  });
}

TEST_F(SettingsCommandTest, UserAgentIsTheEnginesNotTheBoxProperty) {
  Box box = CreateBox(std::string("Saved/1.0"));
  CallMember(box, 203, {TextValue("Agent/页")});
  EXPECT_EQ(Setting(box, "wkeSetUserAgentW"), u8"Agent/页");
  EXPECT_EQ(TakeText(CallMember(box, 145)), u8"Agent/页");  // the engine's bytes as they are
  EXPECT_EQ(unit_host::ReadTextProperty(unitInterface_, box.object, 0), "Saved/1.0");
}

TEST_F(SettingsCommandTest, ProxyRecordCarriesTheViewsServerPortAndCredentials) {
  Box box = CreateBox();
  // Only the low 16 bits of the port argument count.
  CallMember(box, 212, {IntValue(WKE_PROXY_SOCKS5), TextValue("代理.example"), IntValue(0x10000 + 8080),
                        TextValue("user"), TextValue("密码")});
  wkeProxy proxy = {};
  ASSERT_EQ(standin_view_proxy(box.view(), &proxy), 1);
  EXPECT_EQ(proxy.type, WKE_PROXY_SOCKS5);
  EXPECT_STREQ(proxy.hostname, u8"代理.example");
  EXPECT_EQ(proxy.port, 8080);
  EXPECT_STREQ(proxy.username, "user");
  EXPECT_STREQ(proxy.password, u8"密码");
}

TEST_F(SettingsCommandTest, AProxyThatDoesNotFitLeavesTheViewsProxyAlone) {
  Box box = CreateBox();
  const std::string host99(99, 'h'), host100(100, 'h'), text49(49, 'x'), text50(50, 'x');
  const struct {
    const char* field;
    const char *host, *user, *password;
  } refused[] = {
      {"host", host100.c_str(), "", ""},
      {"user", "h", text50.c_str(), ""},
      {"password", "h", "", text50.c_str()},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.field);
    CallMember(box, 212, {IntValue(WKE_PROXY_HTTP), TextValue(c.host), IntValue(80), TextValue(c.user),
                          TextValue(c.password)});
    EXPECT_EQ(standin_view_proxy(box.view(), nullptr), 0) << "no engine call";
  }
  // At the limits the texts are whole.
  CallMember(box, 212, {IntValue(WKE_PROXY_HTTP), TextValue(host99.c_str()), IntValue(80),
                        TextValue(text49.c_str()), TextValue(text49.c_str())});
  wkeProxy proxy = {};
  ASSERT_EQ(standin_view_proxy(box.view(), &proxy), 1);
  EXPECT_EQ(proxy.hostname, host99);
  EXPECT_EQ(proxy.username, text49);
  EXPECT_EQ(proxy.password, text49);
}

}  // namespace
