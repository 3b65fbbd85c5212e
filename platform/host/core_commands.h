#pragma once
// The host core library's file, INI and conversion commands that a program calls directly.
// Texts and paths are GBK byte strings; a byte set is held in a std::string.
#include <cstdint>
#include <string>

namespace program_host {

// The value of `key` in `section` of the INI file, or `fallback` when the file or key is missing.
std::string ReadIniText(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& fallback = "");
// Writes `key` = `text` in `section`, creating the file and section when missing, and flushes it.
void WriteIniText(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& text);

// All bytes of the file; the empty byte set when it is missing or cannot be read.
std::string ReadWholeFile(const std::string& path);
// Writes `bytes` as the file, replacing any file of that name. False when it cannot be written.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
// Deletes the file; false when there was none to delete.
bool DeleteNamedFile(const std::string& path);

// A whole number as decimal text.
std::string NumberText(int64_t value);
inline std::string NumberText(int value) { return NumberText(static_cast<int64_t>(value)); }
// A double as decimal text without trailing zeros ("-0" reads "0").
std::string NumberText(double value);
// The leading decimal number of the text (optional sign), 0 when it starts with none.
int64_t TextToInt64(const std::string& text);
// `value` rounded half away from zero to `places` decimal places.
double RoundTo(double value, int places);

}  // namespace program_host
