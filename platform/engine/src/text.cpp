/*
 * Converts text in two passes, one to measure and one to fill, with explicit lengths so that
 * embedded zeros survive.
 */
#include "text.h"

#include <windows.h>

#include <cctype>

std::wstring FromCodePage(const std::string& bytes, unsigned codePage) {
  // The Windows call rejects a zero length, so empty input returns early.
  if (bytes.empty()) return std::wstring();
  int n = MultiByteToWideChar(codePage, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), (int)bytes.size(), &out[0], n);
  return out;
}

std::wstring FromUtf8(const std::string& text) { return FromCodePage(text, CP_UTF8); }

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], n, nullptr, nullptr);
  return out;
}

std::string Lower(std::string text) {
  // Without the unsigned cast, a byte such as 0xC3 could reach tolower as -61, outside its range.
  for (char& c : text) c = (char)tolower((unsigned char)c);
  return text;
}
