/*
 * Packs C++ values into the host's argument records, unpacks results, and checks what the engine
 * logged or stored after a command. Pointers travel as 32-bit integers, so the helpers depend on a
 * 32-bit process. ExpectEngineCalls ties the parts together: it clears the log, runs the command
 * and has Logged look for the expected line.
 */
#include "member_box.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>

ArgumentValue BoolValue(bool value) {
  ArgumentValue argument = host_runtime::IntValue(value ? 1 : 0);
  argument.type = host_value::kBool;
  return argument;
}

ArgumentValue FloatValue(float value) {
  // Zeroed first, since the float fills only four of the value bytes; its bits are copied, not
  // converted.
  ArgumentValue argument = {};
  std::memcpy(argument.value, &value, sizeof value);
  argument.type = host_value::kFloat;
  return argument;
}

ArgumentValue PointerValue(const void* address) {
  ArgumentValue argument = host_runtime::IntValue(static_cast<int32_t>(reinterpret_cast<intptr_t>(address)));
  argument.type = host_value::kSubroutine;
  return argument;
}

ArgumentValue BytesValue(const std::string& bytes) {
  // A deque keeps its elements in place when it grows, so addresses handed out earlier stay valid.
  static std::deque<std::string> blocks;  // the host owns its byte sets for the call and beyond
  std::string block(8, '\0');
  // "a=1" becomes the integers 1 and 3, then its three bytes; empty input leaves only the header.
  int32_t header[2] = {1, static_cast<int32_t>(bytes.size())};
  std::memcpy(&block[0], header, sizeof header);
  blocks.push_back(block + bytes);
  ArgumentValue argument = host_runtime::IntValue(static_cast<int32_t>(reinterpret_cast<intptr_t>(blocks.back().data())));
  argument.type = host_value::kByteSet;
  return argument;
}

std::string WideBytes(const wchar_t* text) {
  return std::string(reinterpret_cast<const char*>(text), (wcslen(text) + 1) * sizeof(wchar_t));
}

ArgumentValue WideValue(const wchar_t* text) { return BytesValue(WideBytes(text)); }

float ResultFloat(const ArgumentValue& result) {
  float value;
  std::memcpy(&value, result.value, sizeof value);
  return value;
}

int64_t ResultInt64(const ArgumentValue& result) {
  int64_t value;
  std::memcpy(&value, result.value, sizeof value);
  return value;
}

std::string ServeMemberPage(const std::string& name, const std::string& utf8Html) {
  const char* root = std::getenv("TEST_WWW_DIR");
  const char* port = std::getenv("TEST_HTTP_PORT");
  if (!root || !port) return "";
  std::string directory = std::string("Z:") + root + "/members";
  CreateDirectoryA(directory.c_str(), nullptr);
  // The temporary stream closes at the end of this statement, so the page is complete before its
  // URL is returned.
  std::ofstream(directory + "/" + name, std::ios::binary) << utf8Html;
  return std::string("http://127.0.0.1:") + port + "/members/" + name;
}

bool MemberTest::Logged(const Box& box, std::string call) {
  for (size_t at = call.find("{v}"); at != std::string::npos; at = call.find("{v}")) {
    call.replace(at, 3, ViewName(box));
  }
  // The added newlines force a match on a whole line, not on part of a longer one.
  return ("\n" + EngineLog()).find("\n" + call + "\n") != std::string::npos;
}

std::string MemberTest::Setting(const Box& box, const char* key) {
  const char* value = standin_view_setting(box.view(), key);
  return value ? value : "<unset>";
}

void MemberTest::ExpectEngineCalls(const Box& box, const std::vector<EngineCallCase>& cases) {
  for (const EngineCallCase& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.command) + ": " + c.call);
    // Without this, an earlier case could satisfy a later one: commands 223 and 0 both expect
    // wkeReload({v}).
    standin_clear_log();
    CallMember(box, c.command, c.arguments);
    EXPECT_TRUE(Logged(box, c.call)) << EngineLog();
  }
}
