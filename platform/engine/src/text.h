// Conversions between the engine's UTF-16 and UTF-8 texts and other code pages.
#pragma once

#include <string>

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
std::wstring FromCodePage(const std::string& bytes, unsigned codePage);
// A null pointer reads as the empty text.
std::string Utf8Or(const char* text);
std::wstring WideOr(const wchar_t* text);
std::string Lower(std::string text);
