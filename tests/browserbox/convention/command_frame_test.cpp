/*
 * Checks how command arguments are read from the host's 12-byte slots and how results are written
 * back into one. The helpers pack a number or an address into a slot, the library reads it through
 * GetArg, the copy functions or CommandArgs, and the tests then compare raw words left by
 * CommandResult, StoreResult64 or the hand-over functions. Texts and byte sets stored in a result
 * are heap blocks that belong to whoever reads the result, so each check that receives one also
 * frees it. The closing tests cover the allocation and release calls on which that ownership
 * rests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "browserbox/convention/command_frame.h"
#include "test_bytes.h"

namespace {

// Only the low four bytes of the value part are written; the upper four stay zero from the
// initialiser.
ArgumentValue Arg32(uint32_t value, uint32_t type) {
  ArgumentValue arg = {};
  std::memcpy(arg.value, &value, 4);
  arg.type = type;
  return arg;
}

// The address must fit in 32 bits, so this builds for a 32-bit target only. The slot borrows the
// pointer, and the pointee has to outlive every read of the slot.
ArgumentValue ArgPointer(const void* pointer, uint32_t type) {
  return Arg32(reinterpret_cast<uint32_t>(pointer), type);
}

// A byte set as the host builds it.
struct HostByteSet {
  // Two 32-bit words come first and the data follows in place. The length counts used bytes, so a
  // set of length 3 leaves the fourth byte of the array out of the data.
  int32_t dimensions;
  int32_t length;
  char bytes[4];
};

// A pattern no test uses as a real type, so a setter that touches the type word shows up at once.
constexpr uint32_t kUntouchedType = 0xA5A5A5A5;

TEST(Marshalling, GetArgStepsTwelveBytesFromOne) {
  ArgumentValue args[3] = {};
  EXPECT_EQ(GetArg(args, 1), &args[0]);
  // Arguments count from one, so the third starts (3 - 1) * 12 = 24 bytes in. The casts make the
  // difference count bytes instead of slots.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(GetArg(args, 3)) - reinterpret_cast<uint8_t*>(args), 24);
  // A null array has to stay null; stepping from it would give the small bogus address 12.
  EXPECT_EQ(GetArg(nullptr, 2), nullptr);
}

TEST(Marshalling, CopiesOfEmptyValuesAreNull) {
  // A set that exists but has length 0. Its copy is null just like that of a null pointer, so a
  // command has a single form of "empty" to test for.
  HostByteSet empty = {1, 0, {}};
  ArgumentValue args[] = {ArgPointer(nullptr, host_value::kText), ArgPointer("", host_value::kText),
                          ArgPointer(nullptr, host_value::kByteSet), ArgPointer(&empty, host_value::kByteSet),
                          ArgPointer(nullptr, 0)};
  EXPECT_EQ(CopyTextArg(&args[0]), nullptr);
  EXPECT_EQ(CopyTextArg(&args[1]), nullptr);
  EXPECT_EQ(CopyBytesArg(&args[2]), nullptr);
  EXPECT_EQ(CopyBytesArg(&args[3]), nullptr);
  EXPECT_EQ(CopyTextArg(&args[4]), nullptr) << "an omitted text is the empty text";
}

TEST(Marshalling, CopiesAreTheCommandsOwn) {
  char text[] = "载入";
  // The zero in the middle shows that the copy follows the length and does not stop at a zero
  // byte.
  HostByteSet set = {1, 3, {'x', 0, 'z'}};
  ArgumentValue args[] = {ArgPointer(text, host_value::kText), ArgPointer(&set, host_value::kByteSet)};
  OwnedText textCopy = CopyTextArg(&args[0]);
  OwnedBytes setCopy = CopyBytesArg(&args[1]);
  // The sources live on the stack, so a result that merely pointed back at them would fail here,
  // before its content is compared.
  ASSERT_TRUE(IsHeapBlock(textCopy.get()));
  ASSERT_TRUE(IsHeapBlock(setCopy.get()));
  EXPECT_NE(textCopy.get(), text);
  EXPECT_STREQ(textCopy.get(), "载入");
  EXPECT_EQ(setCopy->dimensions, 1);
  EXPECT_EQ(DataOf(setCopy.get()), (Bytes{'x', 0, 'z'}));
}

TEST(Marshalling, SixtyFourBitValuesPassBitForBit) {
  // Exponent all ones with the top mantissa bit clear. Carrying it as a floating value through the
  // x87 unit would set that bit and give 0x7FF8000000000001, so the value must travel as an
  // integer.
  const uint64_t signallingNan = 0x7FF0000000000001ull;
  ArgumentValue result = {};
  result.type = kUntouchedType;
  StoreResult64(&result, signallingNan);
  EXPECT_EQ(ReadArg64(&result), signallingNan);
  EXPECT_EQ(result.type, kUntouchedType);
  ArgumentValue arg = {};
  std::memcpy(arg.value, &signallingNan, 8);
  CommandResult(&result).SetInt64(CommandArgs(&arg).Int64(1));
  EXPECT_EQ(ReadArg64(&result), signallingNan);
}

TEST(Marshalling, ArrayElementCountMultipliesDimensions) {
  // The first word is the number of dimensions, then comes the size of each, then the elements.
  // Here two dimensions of 2 and 3 give 2 * 3 = 6 elements.
  int32_t twoByThree[] = {2, 2, 3, 0, 0, 0, 0, 0, 0};
  int32_t four[] = {1, 4, 7, 8, 9, 10};
  EXPECT_EQ(ArrayElementCount(nullptr), 0);
  EXPECT_EQ(ArrayElementCount(twoByThree), 6);
  EXPECT_EQ(ArrayElementCount(four), 4);
  // With one dimension the header takes two words, so the elements begin at the third word, the 7.
  EXPECT_EQ(static_cast<int32_t*>(ArrayElements(four))[0], 7);
}

TEST(Marshalling, ArgsViewReadsEachKind) {
  HostByteSet set = {1, 2, {'o', 'k'}};
  ArgumentValue args[8] = {Arg32(static_cast<uint32_t>(-5), host_value::kInt),
                           Arg32(7, host_value::kBool),
                           Arg32(0xFFFF8001u, host_value::kShort),
                           {},
                           {},
                           ArgPointer("页", host_value::kText),
                           ArgPointer(&set, host_value::kByteSet),
                           {}};
  // Too wide for 32 bits and negative, so a read that drops or mixes up the upper half changes the
  // value.
  const int64_t big = -0x123456789ABLL;
  std::memcpy(args[3].value, &big, 8);
  args[3].type = host_value::kInt64;
  // The form id is the lower word and the unit id the upper one. The slot's type word stays 0, and
  // Unit still has to deliver both.
  const int32_t unit[2] = {0x10001, 0x52};
  std::memcpy(args[4].value, unit, 8);
  CommandArgs in(args);
  EXPECT_EQ(in.Int(1), -5);
  EXPECT_TRUE(in.Bool(2));
  EXPECT_EQ(in.Short(3), -32767);
  EXPECT_EQ(in.Int64(4), big);
  EXPECT_EQ(in.Unit(5).formId, 0x10001);
  EXPECT_EQ(in.Unit(5).unitId, 0x52);
  EXPECT_STREQ(in.Text(6).get(), "页");
  EXPECT_STREQ(in.Secret(6).get(), "页");
  EXPECT_EQ(DataOf(in.Bytes(7).get()), (Bytes{'o', 'k'}));
  EXPECT_TRUE(in.Given(1));
  EXPECT_FALSE(in.Given(8)) << "an omitted optional argument has type word 0";
}

// What each result setter leaves in the value part; the type word stays as the host left it.
struct ResultCase {
  // Becomes the suffix of the test name, so it may hold only letters, digits and underscores.
  const char* name;
  std::function<void(CommandResult&)> store;
  // Also releases the block that store put into the result, where there is one.
  std::function<void(const ArgumentValue&)> check;
};

const void* StoredPointer(const ArgumentValue& result) { return reinterpret_cast<const void*>(ReadArg32(&result)); }

// Frees the block at the end, so call it once per result. A failed ASSERT returns from this
// helper, which keeps a pointer that is no heap block away from FreeBlock.
void ExpectNewByteSet(const ArgumentValue& result, const Bytes& data) {
  auto set = static_cast<const ByteSet*>(StoredPointer(result));
  ASSERT_TRUE(IsHeapBlock(set));
  EXPECT_EQ(set->dimensions, 1);
  EXPECT_EQ(DataOf(set), data);
  FreeBlock(set);
}

void ExpectNewText(const ArgumentValue& result, const char* text) {
  auto stored = static_cast<const char*>(StoredPointer(result));
  ASSERT_TRUE(IsHeapBlock(stored));
  EXPECT_STREQ(stored, text);
  FreeBlock(stored);
}

class ResultCases : public testing::TestWithParam<ResultCase> {};

TEST_P(ResultCases, WritesOnlyTheValue) {
  ArgumentValue result = {};
  // A filler other than zero tells bytes that were left alone from bytes that were written as
  // zero.
  std::memset(result.value, 0xEE, 8);
  result.type = kUntouchedType;
  CommandResult out(&result);
  GetParam().store(out);
  EXPECT_EQ(result.type, kUntouchedType);
  GetParam().check(result);
}

// Null and empty inputs must still store a new block, never a null pointer: a lone terminator for
// text, length 0 for bytes, and two zero bytes, one UTF-16 terminator, for empty wide bytes.
INSTANTIATE_TEST_SUITE_P(
    Frame, ResultCases,
    testing::Values(
        ResultCase{"Int", [](CommandResult& r) { r.SetInt(-2); },
                   [](const ArgumentValue& v) {
                     EXPECT_EQ(ReadArg32(&v), 0xFFFFFFFEu);
                     EXPECT_EQ(v.value[4], 0xEE) << "a 32-bit result leaves the upper half";
                   }},
        ResultCase{"Bool", [](CommandResult& r) { r.SetBool(true); },
                   [](const ArgumentValue& v) { EXPECT_EQ(ReadArg32(&v), 1u); }},
        ResultCase{"Int64", [](CommandResult& r) { r.SetInt64(-1); },
                   [](const ArgumentValue& v) { EXPECT_EQ(ReadArg64(&v), ~0ull); }},
        ResultCase{"Text", [](CommandResult& r) { r.SetText(NewText("标题")); },
                   [](const ArgumentValue& v) { ExpectNewText(v, "标题"); }},
        ResultCase{"NullText", [](CommandResult& r) { r.SetText(nullptr); },
                   [](const ArgumentValue& v) { ExpectNewText(v, ""); }},
        ResultCase{"EmptyText", [](CommandResult& r) { r.SetEmptyText(); },
                   [](const ArgumentValue& v) { ExpectNewText(v, ""); }},
        ResultCase{"NullBytes", [](CommandResult& r) { r.SetBytes(nullptr); },
                   [](const ArgumentValue& v) { ExpectNewByteSet(v, {}); }},
        ResultCase{"EmptyWideBytes", [](CommandResult& r) { r.SetEmptyWideBytes(); },
                   [](const ArgumentValue& v) { ExpectNewByteSet(v, {0, 0}); }}),
    [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

TEST(Frame, HandOverMovesTheBlockToTheResult) {
  ArgumentValue result = {};
  char* text = NewText("x").release();
  // The hand-over clears the caller's variable, so the address is kept here for the comparison and
  // for the release at the end.
  char* const block = text;
  HandOverText(&result, &text);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(StoredPointer(result), block);
  ByteSet* set = NewByteSet("ab", 2).release();
  ByteSet* const setBlock = set;
  HandOverBytes(&result, &set);
  EXPECT_EQ(set, nullptr);
  EXPECT_EQ(StoredPointer(result), setBlock);
  FreeBlock(block);
  FreeBlock(setBlock);
}

// A null text stores -1, which no real length can equal; "abcd" stores 4.
void __cdecl EchoLength(const CommandArgs& in, CommandResult& out) {
  OwnedText text = in.Text(1);
  out.SetInt(text == nullptr ? -1 : static_cast<int32_t>(std::strlen(text.get())));
}

TEST(Frame, RunCommandIsAnEntryOfTheHostsConvention) {
  // The assignment compiles only if the instantiated wrapper has exactly the signature and calling
  // convention of an entry.
  CommandEntry entry = &RunCommand<EchoLength>;
  ArgumentValue result = {};
  result.type = host_value::kInt;
  ArgumentValue args[] = {ArgPointer("abcd", host_value::kText)};
  entry(&result, 1, args);
  EXPECT_EQ(ReadArg32(&result), 4u);
  EXPECT_EQ(result.type, host_value::kInt);
}

// ---- Memory ------------------------------------------------------------------------------

const char kImageConstant[] = "";

TEST(Memory, FreeBlockIgnoresWhatIsNotAHeapBlock) {
  void* reserved = VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS);
  // Four kinds of address that are no heap block: null, a very low address, a constant inside the
  // executable's image, and a range that is reserved but has no memory behind it, where any read
  // would fault.
  const void* ignored[] = {nullptr, reinterpret_cast<void*>(0xFFFF), kImageConstant, reserved};
  for (const void* block : ignored) {
    // The marker must survive the call; a changed last error is taken as a sign that the heap was
    // asked to free the address.
    SetLastError(0xBEEF);
    FreeBlock(block);
    EXPECT_EQ(GetLastError(), 0xBEEFu) << block << " reached the heap";
  }
  VirtualFree(reserved, 0, MEM_RELEASE);
}

TEST(Memory, AllocationsAreZeroFilledHeapBlocks) {
  auto* block = static_cast<uint8_t*>(AllocZeroed(64));
  ASSERT_TRUE(IsHeapBlock(block));
  EXPECT_EQ(Bytes(block, block + 64), Bytes(64, 0));
  FreeBlock(block);
  EXPECT_FALSE(IsHeapBlock(block));
  void* unguarded = HeapAllocZeroed(16);
  ASSERT_TRUE(IsHeapBlock(unguarded));
  HeapFreeBlock(unguarded);
  // Nearly 2 GB in one block cannot be had in a 32-bit process. This allocator returns null,
  // whereas AllocZeroed with the same size is expected to end the process, as the HeapExhausted
  // scenario checks.
  EXPECT_EQ(HeapAllocZeroed(0x7FFFFFF0u), nullptr) << "the unguarded allocation reports exhaustion";
}

}  // namespace
