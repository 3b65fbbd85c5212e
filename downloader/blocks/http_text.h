#pragma once
#include <string>
#include <vector>

#include "blocks/byte_set.h"

// Text operations on header and cookie text. Texts are GBK bytes; positions are 1-based byte
// positions; comparisons are byte-exact unless ignoreCase is given (ASCII letters only).

// Blanks (space and tab) removed from both ends.
std::string TrimBlanks(const std::string& text);
// Byte position (0-based) of needle in text, ignoring the case of ASCII letters; npos when absent.
size_t FindIgnoringCase(const std::string& text, const std::string& needle, size_t from = 0);
bool ContainsIgnoringCase(const std::string& text, const std::string& needle);
// Every occurrence of needle removed, ignoring case.
std::string RemoveIgnoringCase(const std::string& text, const std::string& needle);
// Pieces between the separators; an empty text gives no pieces.
std::vector<std::string> SplitText(const std::string& text, const std::string& separator);

// Blank-trimmed text before / after the first ":" of a line; empty when the line has none.
std::string HeaderName(const std::string& line);
std::string HeaderValue(const std::string& line);
// The value of the first line whose name is `name`, ignoring case; empty when none.
std::string GetHeaderValue(const std::string& headerBlock, const std::string& name);
// Each line's name rewritten with a capital first letter per "-"-separated word; lines without ":"
// dropped; lines joined with CR LF, none at the end.
std::string NormalizeHeaderNames(const std::string& headerText);

// Standard alphabet, padded with "=".
std::string Base64Encode(const ByteSet& bytes);

std::string CookieName(const std::string& cookie);
// Pieces of the text at the separator with repeats removed (first kept, order kept), joined again.
std::string DedupeList(const std::string& text, const std::string& separator);
// New cookies replace old ones of the same name, other old ones stay after them, "=deleted" ones go.
// Both lists are rewritten (trimmed); the old list receives the merged list, which is also returned.
std::string MergeCookies(std::string& oldList, std::string& newList);

// start >= 0 searches forward from byte position start (0 counts as 1); a negative start searches
// backward, from the end for -1 and from position length - |start| + 1 below that.
std::string TextBefore(const std::string& text, const std::string& marker, int start = 0,
                       bool ignoreCase = false);
// start >= 0 searches backward from byte position length - start + 1 (the last occurrence for 0);
// a negative start searches forward from position |start|.
std::string TextAfter(const std::string& text, const std::string& marker, int start = 0,
                      bool ignoreCase = false);
// "#引号" in either marker stands for a double quote.
std::string TextBetween(const std::string& text, const std::string& left, const std::string& right,
                        int start = 0, bool ignoreCase = false);
