// Conversions between the engine's UTF-16 and UTF-8 texts and other code pages.
#pragma once

#include <string>

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
std::wstring FromCodePage(const std::string& bytes, unsigned codePage);
std::string Lower(std::string text);
