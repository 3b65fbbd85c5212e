/*
 * Builds the download address from a page title, which must first pass a character check.
 */
#include "program/release_link.h"

namespace {
// Plain ASCII ranges keep the locale out of it, and the bytes of multi-byte UTF-8 characters fail.
bool IsTokenByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == '+';
}
}  // namespace

bool IsVersionToken(const std::string& title) {
  if (title.empty() || title[0] == '.') return false;
  for (char c : title) {
    if (!IsTokenByte(c)) return false;
  }
  return true;
}

// Title "1.2" gives prefix + "1.2/orvane.security.zip".
std::string FormReleaseLink(const std::string& prefix, const std::string& title) {
  if (!IsVersionToken(title)) return std::string();
  return prefix + title + "/orvane.security.zip";
}
