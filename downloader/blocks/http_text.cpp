/*
 * Searches and cuts byte strings, and builds on that to read header lines, rewrite header names
 * and merge cookie lists; Base64 encoding stands apart. Searches that can ignore case run through
 * FindForward and FindBackward, which test one position at a time with SameAt, while SplitText and
 * ReplaceAll match bytes exactly. Header names and cookie lists are handled by splitting the text,
 * changing or filtering the pieces and joining them again. No state is kept between calls, and
 * only MergeCookies writes to its arguments.
 */
#include "blocks/http_text.h"

#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Bytes outside A to Z pass through unchanged, whatever the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameAt(const std::string& text, size_t at, const std::string& needle, bool ignoreCase) {
  if (at + needle.size() > text.size()) return false;
  for (size_t i = 0; i < needle.size(); ++i) {
    char a = text[at + i], b = needle[i];
    if (ignoreCase ? LowerAscii(a) != LowerAscii(b) : a != b) return false;
  }
  return true;
}

// First occurrence at or after `from`.
size_t FindForward(const std::string& text, const std::string& needle, long long from, bool ignoreCase) {
  // An empty needle would match at every position, and RemoveIgnoringCase, which moves on by the
  // needle's length, would never end.
  if (needle.empty() || from < 0) return std::string::npos;
  // The bound is a sum because text.size() - needle.size() would wrap around for a needle longer
  // than the text.
  for (size_t at = static_cast<size_t>(from); at + needle.size() <= text.size(); ++at)
    if (SameAt(text, at, needle, ignoreCase)) return at;
  return std::string::npos;
}

// Last occurrence that starts at or before `from`.
size_t FindBackward(const std::string& text, const std::string& needle, long long from, bool ignoreCase) {
  if (needle.empty() || from < 0 || needle.size() > text.size()) return std::string::npos;
  // Starts no later than the last place where the needle fits: 10 bytes of text, a 3-byte needle
  // and from 10 give 7. The index is signed so that the loop can step below 0 and end.
  long long at = std::min<long long>(from, static_cast<long long>(text.size() - needle.size()));
  for (; at >= 0; --at)
    if (SameAt(text, static_cast<size_t>(at), needle, ignoreCase)) return static_cast<size_t>(at);
  return std::string::npos;
}

std::string Join(const std::vector<std::string>& pieces, const std::string& separator) {
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i) joined += separator;
    joined += pieces[i];
  }
  return joined;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> NonEmptyPieces(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces = SplitText(text, separator);
  pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
  return pieces;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

std::string TrimBlanks(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

size_t FindIgnoringCase(const std::string& text, const std::string& needle, size_t from) {
  return FindForward(text, needle, static_cast<long long>(from), true);
}

bool ContainsIgnoringCase(const std::string& text, const std::string& needle) {
  return FindIgnoringCase(text, needle) != std::string::npos;
}

std::string RemoveIgnoringCase(const std::string& text, const std::string& needle) {
  std::string rest;
  size_t from = 0;
  for (size_t at = FindIgnoringCase(text, needle); at != std::string::npos;
       at = FindIgnoringCase(text, needle, from)) {
    // Copies what lies between two matches. This is a single pass, so a needle formed by the
    // removal stays: taking "ab" out of "aabb" leaves "ab".
    rest.append(text, from, at - from);
    from = at + needle.size();
  }
  return rest + text.substr(from);
}

// The separator must not be empty, or the search would stay at one position for ever. A separator
// at the end yields a last empty piece: "a; " split at "; " gives "a" and "".
std::vector<std::string> SplitText(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    pieces.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

std::string HeaderName(const std::string& line) {
  size_t colon = line.find(':');
  return colon == std::string::npos ? std::string() : TrimBlanks(line.substr(0, colon));
}

std::string HeaderValue(const std::string& line) {
  // Only the first colon divides the line, so a value such as a URL keeps its own colons.
  size_t colon = line.find(':');
  return colon == std::string::npos ? std::string() : TrimBlanks(line.substr(colon + 1));
}

std::string GetHeaderValue(const std::string& headerBlock, const std::string& name) {
  // The whole name must match: "Content-Range" must not pick up a "Content-Range-Extra" line.
  for (const std::string& line : SplitText(headerBlock, "\r\n")) {
    std::string lineName = HeaderName(line);
    if (lineName.size() == name.size() && SameAt(lineName, 0, name, true)) return HeaderValue(line);
  }
  return std::string();
}

std::string NormalizeHeaderNames(const std::string& headerText) {
  std::vector<std::string> lines;
  for (const std::string& piece : SplitText(headerText, "\r\n")) {
    size_t colon = piece.find(':');
    if (colon == std::string::npos) continue;
    std::string line = piece;
    bool wordStart = true;
    for (size_t i = 0; i < colon; ++i) {
      // Letters are only ever raised: "content-type" becomes "Content-Type", but "CONTENT-type"
      // becomes "CONTENT-Type". The loop stops at the colon, leaving the value as it is.
      if (wordStart) line[i] = UpperAscii(line[i]);
      wordStart = line[i] == '-';
    }
    lines.push_back(line);
  }
  return Join(lines, "\r\n");
}

std::string Base64Encode(const ByteSet& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Going through uint8_t keeps a byte above 127 from spreading its sign into the higher bits of
    // the group.
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    // A position without an input byte becomes "=": "Ma" forms the group 0x4D6100, whose indexes
    // 19, 22 and 4 give "TWE=".
    text += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
  }
  return text;
}

std::string CookieName(const std::string& cookie) {
  size_t equals = cookie.find('=');
  return TrimBlanks(equals == std::string::npos ? cookie : cookie.substr(0, equals));
}

std::string DedupeList(const std::string& text, const std::string& separator) {
  std::vector<std::string> kept;
  for (const std::string& piece : SplitText(text, separator))
    if (std::find(kept.begin(), kept.end(), piece) == kept.end()) kept.push_back(piece);
  return Join(kept, separator);
}

std::string MergeCookies(std::string& oldList, std::string& newList) {
  for (std::string* list : {&oldList, &newList}) {
    *list = TrimBlanks(*list);
    // Trimming took the blank after a final ";". Without it back, the split at "; " would leave
    // the semicolon on the last cookie.
    if (EndsWith(*list, ";")) *list += ' ';
  }
  std::vector<std::string> merged = NonEmptyPieces(newList, "; ");
  std::vector<std::string> newNames;
  for (const std::string& cookie : merged) newNames.push_back(CookieName(cookie));
  for (const std::string& cookie : NonEmptyPieces(oldList, "; "))
    if (std::find(newNames.begin(), newNames.end(), CookieName(cookie)) == newNames.end())
      merged.push_back(cookie);
  // Runs after the merge so that a "c=deleted" among the new cookies first keeps the old c out and
  // then goes itself: old "a=1; c=2" with new "b=3; c=deleted" gives "b=3; a=1".
  merged.erase(std::remove_if(merged.begin(), merged.end(),
                              [](const std::string& cookie) { return EndsWith(cookie, "=deleted"); }),
               merged.end());
  oldList = DedupeList(Join(merged, "; "), "; ");
  return oldList;
}

std::string TextBefore(const std::string& text, const std::string& marker, int start, bool ignoreCase) {
  long long length = static_cast<long long>(text.size());
  // Turns 1-based positions into indexes: 0 and 1 both mean index 0, and -3 in 10 bytes means
  // index 7. A start before the text finds nothing.
  size_t at = start >= 0 ? FindForward(text, marker, start == 0 ? 0 : start - 1LL, ignoreCase)
                         : FindBackward(text, marker, length + start, ignoreCase);
  return at == std::string::npos ? std::string() : text.substr(0, at);
}

std::string TextAfter(const std::string& text, const std::string& marker, int start, bool ignoreCase) {
  long long length = static_cast<long long>(text.size());
  // Directions are the reverse of TextBefore: 0 looks back from the end, -1 forward from index 0.
  // Widening before the negation keeps the smallest int from overflowing.
  size_t at = start >= 0 ? FindBackward(text, marker, length - start, ignoreCase)
                         : FindForward(text, marker, -static_cast<long long>(start) - 1, ignoreCase);
  return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

std::string TextBetween(const std::string& text, const std::string& left, const std::string& right, int start,
                        bool ignoreCase) {
  const std::string quote = "\"";
  std::string leftMarker = ReplaceAll(left, "#引号", quote);
  std::string rightMarker = ReplaceAll(right, "#引号", quote);
  // A negative start counts as the beginning here; there is no backward search.
  size_t leftAt = FindForward(text, leftMarker, start <= 0 ? 0 : start - 1LL, ignoreCase);
  if (leftAt == std::string::npos) return std::string();
  size_t from = leftAt + leftMarker.size();
  // Searching from the end of the left marker lets both markers be the same text. If the right one
  // is absent, the result is empty, not the rest of the text.
  size_t rightAt = FindForward(text, rightMarker, static_cast<long long>(from), ignoreCase);
  return rightAt == std::string::npos ? std::string() : text.substr(from, rightAt - from);
}
