// Row types of the catalogue tables. Every table is plain constexpr data; the
// registration loops turn rows into records for the library builder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalogue/value_types.h"

namespace catalogue {

// Argument states as the host reads them.
constexpr uint32_t kOptional = 2;           // the caller may leave the argument out
constexpr uint32_t kArrayByReference = 12;  // the caller passes an array variable that the command fills

struct ArgumentRow {
  const char* name = nullptr;  // null marks an unused slot
  uint32_t type = 0;
  const char* explanation = "";
  uint32_t state = 0;
};

// "开始URL请求" (131) has the most arguments.
constexpr int kMostArguments = 7;

struct CommandRow {
  int index;  // the command's place in the host's table, checked against the row's position
  const char* name;
  uint32_t returns;  // kNoValue for none
  ArgumentRow arguments[kMostArguments];
  const char* help;
};

struct CommandRows {
  const CommandRow* rows;
  int count;
};

constexpr int ArgumentCount(const CommandRow& row) {
  int count = 0;
  while (count < kMostArguments && row.arguments[count].name != nullptr) ++count;
  return count;
}

// Each row carries the index it must land at, its arguments have no gaps,
// and no text is missing.
template <std::size_t N>
constexpr bool RowsAreWellFormed(const CommandRow (&rows)[N], int firstIndex) {
  for (std::size_t i = 0; i < N; ++i) {
    const CommandRow& row = rows[i];
    if (row.index != firstIndex + static_cast<int>(i) || row.name == nullptr || row.help == nullptr) return false;
    for (int a = ArgumentCount(row); a < kMostArguments; ++a)
      if (row.arguments[a].name != nullptr) return false;
    for (int a = 0; a < ArgumentCount(row); ++a)
      if (row.arguments[a].type == kNoValue || row.arguments[a].explanation == nullptr) return false;
  }
  return true;
}

template <std::size_t N>
constexpr int ArgumentTotal(const CommandRow (&rows)[N]) {
  int total = 0;
  for (const CommandRow& row : rows) total += ArgumentCount(row);
  return total;
}

// The three command tables, in registration order.
CommandRows ScriptCommandRows();   // 1..68, category "JavaScript"
CommandRows WebsiteCommandRows();  // 69..105, category "website"
CommandRows MemberCommandRows();   // 106..229, the browser box's member commands

}  // namespace catalogue
