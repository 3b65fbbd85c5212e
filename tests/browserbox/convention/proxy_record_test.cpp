/*
 * Checks the fixed 208-byte record that MakeProxyRecord builds from GBK texts: where each field
 * lies, which texts are too long, and that no password copy stays in the heap. The layout and
 * limit tests cut byte ranges out of the record and compare them with zero-padded UTF-8, so stray
 * bytes behind a text count as a failure. The password test takes the path of a command, from an
 * argument slot through Secret into the record, and scans the process heap while the copies live
 * and again after their owners are gone.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "browserbox/convention/command_frame.h"
#include "browserbox/convention/proxy_record.h"
#include "test_bytes.h"

namespace {

// Reads the raw bytes without a bounds check; offset plus width must stay within the record.
Bytes Field(const ProxyRecord* record, size_t offset, size_t width) {
  auto base = reinterpret_cast<const uint8_t*>(record);
  return Bytes(base + offset, base + offset + width);
}

// Fills up with zeros, so "pw" at width 50 is two letters and 48 zeros. A longer text would be
// cut, so expected texts have to fit.
Bytes Padded(const std::string& text, size_t width) {
  Bytes field(text.begin(), text.end());
  field.resize(width, 0);
  return field;
}

TEST(ProxyRecord, LaysOutEveryField) {
  ProxyRecordPtr record = MakeProxyRecord(4, "代理.example", 8080, "user", "pw");
  ASSERT_NE(record, nullptr);
  // Guards the fixed offsets below, the last of which ends at 206 + 2 = 208.
  ASSERT_EQ(sizeof(ProxyRecord), 208u);
  EXPECT_EQ(Field(record.get(), 0, 4), (Bytes{4, 0, 0, 0}));
  EXPECT_EQ(Field(record.get(), 4, 100), Padded(u8"代理.example", 100));
  // 8080 is 0x1F90, stored low byte first.
  EXPECT_EQ(Field(record.get(), 104, 2), (Bytes{0x90, 0x1F}));
  EXPECT_EQ(Field(record.get(), 106, 50), Padded("user", 50));
  EXPECT_EQ(Field(record.get(), 156, 50), Padded("pw", 50));
  // The two bytes behind the last field bring the size to a multiple of four and must be zero as
  // well.
  EXPECT_EQ(Field(record.get(), 206, 2), (Bytes{0, 0}));
}

// Texts in GBK; a text that fits is stored whole in UTF-8, one that does not
// refuses the whole record.
struct LimitCase {
  const char* name;
  std::string host, user, password;
  bool fits;
};

// GoogleTest prints a parameter through this function, so a failure shows the case name instead of
// a byte dump.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class ProxyLimits : public testing::TestWithParam<LimitCase> {};

// A Chinese character here takes two bytes in GBK but three in UTF-8: 33 of them make 99 bytes and
// fit as a host, and one more letter makes 100 and does not.
std::string Repeat(const std::string& piece, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += piece;
  return all;
}

// Converts by way of UTF-16 with the Windows calls directly, so the expected bytes do not depend
// on the library's own codec. The length -1 makes both calls include the terminator.
std::string Utf8(const std::string& gbk) {
  wchar_t wide[256] = {};
  char utf8[512] = {};
  MultiByteToWideChar(936, 0, gbk.c_str(), -1, wide, 256);
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

TEST_P(ProxyLimits, StoresWholeTextsOrRefuses) {
  const LimitCase& c = GetParam();
  ProxyRecordPtr record = MakeProxyRecord(1, c.host.c_str(), 80, c.user.c_str(), c.password.c_str());
  // One text over its limit means no record at all, not a record with a shortened text.
  if (!c.fits) {
    EXPECT_EQ(record, nullptr);
    return;
  }
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Field(record.get(), 4, 100), Padded(Utf8(c.host), 100));
  EXPECT_EQ(Field(record.get(), 106, 50), Padded(Utf8(c.user), 50));
  EXPECT_EQ(Field(record.get(), 156, 50), Padded(Utf8(c.password), 50));
}

// The limits count UTF-8 bytes: 99 for the host, 49 for user name and password.
INSTANTIATE_TEST_SUITE_P(
    ProxyRecord, ProxyLimits,
    testing::Values(LimitCase{"Host99", std::string(99, 'h'), "u", "p", true},
                    LimitCase{"Host100", std::string(100, 'h'), "", "", false},
                    LimitCase{"Host150", std::string(150, 'h'), "", "", false},
                    LimitCase{"HostOf33Chinese99Bytes", Repeat("中", 33), "", "", true},
                    LimitCase{"HostOfAAnd33Chinese100Bytes", "a" + Repeat("中", 33), "", "", false},
                    LimitCase{"User49", "h", std::string(49, 'u'), "", true},
                    LimitCase{"User50", "h", std::string(50, 'u'), "", false},
                    LimitCase{"UserOf16Chinese48Bytes", "h", Repeat("中", 16), "", true},
                    LimitCase{"UserOf17Chinese51Bytes", "h", Repeat("中", 17), "", false},
                    LimitCase{"Password49", "h", "", std::string(49, 'p'), true},
                    LimitCase{"Password50", "h", "", std::string(50, 'p'), false},
                    LimitCase{"EmptyUserStaysZero", "host", "", "secret", true}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(ProxyRecord, NullTextsLeaveTheirFieldsZero) {
  ProxyRecordPtr record = MakeProxyRecord(0, nullptr, 0, nullptr, nullptr);
  ASSERT_NE(record, nullptr);
  // With type and port also 0, the whole record must be zero, padding included.
  EXPECT_EQ(Field(record.get(), 0, 208), Bytes(208, 0));
}

// ---- The password leaves no copy behind ---------------------------------------------------

// Whether any block of the process heap, in use or free, still holds the needle.
// The needle lives on the stack and nothing is allocated during the scan.
bool HeapHolds(const uint8_t* needle, size_t size) {
  HANDLE heap = GetProcessHeap();
  bool found = false;
  // Keeps other threads from changing the heap during the walk. A match ends the loop without
  // leaving the function, so the unlock below is always reached.
  HeapLock(heap);
  PROCESS_HEAP_ENTRY entry = {};
  while (!found && HeapWalk(heap, &entry)) {
    // These entries describe address ranges instead of blocks, and reading uncommitted memory
    // would fault.
    if ((entry.wFlags & (PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE)) != 0) continue;
    auto data = static_cast<const uint8_t*>(entry.lpData);
    // The search returns the end of the block when nothing matches, which is also the outcome for
    // a block shorter than the needle.
    found = std::search(data, data + entry.cbData, needle, needle + size) != data + entry.cbData;
  }
  HeapUnlock(heap);
  return found;
}

// A password made on the stack, so that every heap copy is the library's. The
// scans look for its tail: a freed block's first bytes are reused by the heap.
struct StackPassword {
  // 16 letters, the four characters "#pw#" and the terminator make 21.
  char text[21];
  uint8_t narrowTail[10];
  uint8_t wideTail[20];
  StackPassword() {
    const char letters[] = "Qz7pXw2Lk9Rv4Tn8";
    DWORD seed = GetTickCount();
    // The step 7 shares no factor with 16, so every letter is used once; the seed only shifts the
    // start. Seed 0 takes positions 0, 7, 14, 5 and so on.
    for (int i = 0; i < 16; ++i) text[i] = letters[(i * 7 + seed) % 16];
    std::memcpy(text + 16, "#pw#", 5);
    for (int i = 0; i < 10; ++i) {
      // The tail is characters 10 to 19, six letters and "#pw#", kept once as bytes and once as
      // UTF-16 with a zero after each byte.
      narrowTail[i] = uint8_t(text[10 + i]);
      wideTail[2 * i] = uint8_t(text[10 + i]);
      wideTail[2 * i + 1] = 0;
    }
  }
};

TEST(ProxyRecord, PasswordCopiesAreWipedBeforeRelease) {
  StackPassword password;
  ArgumentValue arg = {};
  const char* text = password.text;
  std::memcpy(arg.value, &text, 4);
  {
    // Both owners live in this inner block, so the record and then the copy are destroyed before
    // the final scans.
    SecretText copy = CommandArgs(&arg).Secret(1);
    ProxyRecordPtr record = MakeProxyRecord(1, "host", 1080, "user", copy.get());
    ASSERT_NE(record, nullptr);
    // Without this proof that the scan finds a live copy, the two negative results below would say
    // nothing.
    ASSERT_TRUE(HeapHolds(password.narrowTail, sizeof password.narrowTail)) << "the scan must see a live copy";
  }
  EXPECT_FALSE(HeapHolds(password.narrowTail, sizeof password.narrowTail));
  // A conversion by way of UTF-16 would leave the password in this form.
  EXPECT_FALSE(HeapHolds(password.wideTail, sizeof password.wideTail));
}

}  // namespace
