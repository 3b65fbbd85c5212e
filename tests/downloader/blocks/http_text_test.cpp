/*
 * Pins down the header, cookie and marker helpers by comparing their results with literal strings.
 * The helpers take their input as arguments, so the cases share no state and can run in any order.
 * MergeCookies is the exception to plain input and output: it also writes to both lists it is
 * given, and its cases check those too.
 */
#include <gtest/gtest.h>

#include "blocks/http_text.h"

namespace {

// "Content-Range-Extra" begins with the wanted name and must be passed over, while the lower-case
// "content-range" line matches and wins over the later, exactly spelt one.
TEST(GetHeaderValue, TakesTheFirstLineWithExactlyThatName) {
  const std::string block =
      "HTTP/1.1 206 Partial Content\r\nContent-Range-Extra: bogus\r\nContent-Type: a\r\n"
      "content-range: bytes 0-0/1234\r\nContent-Range: bytes 9-9/9\r\n\r\n";
  EXPECT_EQ(GetHeaderValue(block, "Content-Range"), "bytes 0-0/1234");
  EXPECT_EQ(GetHeaderValue(block, "Content-Type"), "a");
  EXPECT_EQ(GetHeaderValue(block, "Content"), "") << "a prefix of a name is not the name";
  EXPECT_EQ(GetHeaderValue("Content-Length: 5\r\n", "Content-Range"), "");
  EXPECT_EQ(GetHeaderValue("X:\r\nX: later\r\n", "X"), "") << "the first match decides, even when empty";
}

TEST(HeaderNameAndValue, AreTrimmedAroundTheFirstColon) {
  EXPECT_EQ(HeaderName("Range : bytes=0-0"), "Range");
  EXPECT_EQ(HeaderValue("Range : bytes=0-0"), "bytes=0-0");
  // Splitting at the first colon leaves the colons of the URL in the value.
  EXPECT_EQ(HeaderValue("Referer: http://h:80/x"), "http://h:80/x");
  EXPECT_EQ(HeaderName("no colon"), "");
  EXPECT_EQ(HeaderValue("no colon"), "");
}

// The first letter of each hyphen-separated word is raised and the others stay as they are, so
// "content-TYPE" gives "Content-TYPE". Blank lines and lines without a colon are dropped, and no
// line break is left at the end.
TEST(NormalizeHeaderNames, CapitalisesEachWordOfTheNameOnly) {
  EXPECT_EQ(NormalizeHeaderNames("x-my-header: 1"), "X-My-Header: 1");
  EXPECT_EQ(NormalizeHeaderNames("content-TYPE: a"), "Content-TYPE: a");
  EXPECT_EQ(NormalizeHeaderNames("Range : bytes=0-0"), "Range : bytes=0-0");
  EXPECT_EQ(NormalizeHeaderNames("a--b: x-y"), "A--B: x-y");
  EXPECT_EQ(NormalizeHeaderNames("\r\naccept: */*\r\nno colon\r\nreferer: u\r\n"), "Accept: */*\r\nReferer: u");
}

// The last case holds a zero byte, so its length is passed. 00 FF FE splits into the six-bit
// values 0, 15, 63, 62, which are "A", "P", "/", "+".
TEST(Base64Encode, PadsToFourCharacters) {
  struct Case {
    ByteSet in;
    const char* out;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foobar", "Zm9vYmFy"},
               {"user:\xC3\xDC", "dXNlcjrD3A=="},
               {ByteSet("\0\xFF\xFE", 3), "AP/+"}};
  for (const Case& c : cases) EXPECT_EQ(Base64Encode(c.in), c.out);
}

// New cookies come first, followed by the old ones whose names the new list lacks. The value
// "deleted" removes the name from both, so "a=1; b=2" with "b=3; a=deleted" leaves "b=3".
TEST(MergeCookies, NewReplacesOldAndDeletedGoes) {
  struct Case {
    const char* oldList;
    const char* newList;
    const char* merged;
  } cases[] = {
      {"a=1; b=2", "b=3; a=deleted", "b=3"},
      {"a=1; c=5", "a=2", "a=2; c=5"},
      {"  a=1;  ", "b=2;", "b=2; a=1"},
      {"a=1; a=1", "", "a=1"},
      {"", "x=1; x=1; y=2", "x=1; y=2"},
      {"flag; a=1", "flag", "flag; a=1"},
  };
  for (const Case& c : cases) {
    // Copied into strings because MergeCookies writes the merged list back into the old one.
    std::string oldList = c.oldList, newList = c.newList;
    EXPECT_EQ(MergeCookies(oldList, newList), c.merged) << c.oldList << " + " << c.newList;
    EXPECT_EQ(oldList, c.merged);
  }
  std::string oldList = "a=1", newList = " b=2; ";
  MergeCookies(oldList, newList);
  EXPECT_EQ(newList, "b=2; ") << "the new list is rewritten trimmed";
}

TEST(DedupeList, KeepsFirstOccurrencesInOrder) {
  EXPECT_EQ(DedupeList("b; a; b; c; a", "; "), "b; a; c");
  EXPECT_EQ(DedupeList("", "; "), "");
  EXPECT_EQ(DedupeList("A; a", "; "), "A; a");
}

// TextBefore searches forward from a positive start and backward for a negative one; TextAfter
// does the reverse. With start 5, TextBefore therefore stops at the second ";" and TextAfter at
// the first.
TEST(TextMarkers, SearchInTheDirectionTheStartGives) {
  const std::string t = "a=1;b=2;c=3";
  EXPECT_EQ(TextBefore(t, ";"), "a=1");
  EXPECT_EQ(TextBefore(t, ";", 5), "a=1;b=2");
  EXPECT_EQ(TextBefore(t, ";", -1), "a=1;b=2");
  EXPECT_EQ(TextBefore(t, ";", -5), "a=1");
  EXPECT_EQ(TextBefore(t, "x"), "");
  EXPECT_EQ(TextAfter(t, ";"), "c=3");
  EXPECT_EQ(TextAfter(t, ";", 5), "b=2;c=3");
  EXPECT_EQ(TextAfter(t, ";", -1), "b=2;c=3");
  EXPECT_EQ(TextAfter(t, ";", -5), "c=3");
  EXPECT_EQ(TextAfter(t, "B=", 0, true), "2;c=3");
  EXPECT_EQ(TextAfter(t, "B="), "");
  EXPECT_EQ(TextBetween(t, "b=", ";"), "2");
  // A missing closing marker gives an empty text, not the rest of the input.
  EXPECT_EQ(TextBetween(t, "c=", ";"), "");
  // Inside a marker, "#引号" stands for a double quote, so the opening marker here matches =".
  EXPECT_EQ(TextBetween("x=\"v\"", "=#引号", "#引号"), "v");
  EXPECT_EQ(TextBetween("Set-Cookie: sid=abc; path=/", "Set-Cookie:", ";"), " sid=abc");
}

TEST(CookieName, IsTheTrimmedTextBeforeTheEqualsSign) {
  EXPECT_EQ(CookieName(" sid =abc"), "sid");
  EXPECT_EQ(CookieName(" flag "), "flag");
}

}  // namespace
