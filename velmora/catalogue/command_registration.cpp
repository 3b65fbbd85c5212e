// The command table: the two categories and commands 1 to 229, in index order
// (command 0 is the unit method, declared with the browser box). A command's
// index is the order in which it reaches the builder.
#include "catalogue/command_registration.h"

#include <string>

#include "browserbox/commands/command_entries.h"
#include "catalogue/catalogue.h"
#include "catalogue/value_types.h"
#include "frame/library_builder.h"

namespace catalogue {

void AddCommandRow(const CommandRow& row, int32_t category, const char* englishName, const char* linkPrefix) {
  LibraryBuilder& builder = TheLibraryBuilder();
  for (int i = 0; i < ArgumentCount(row); ++i) {
    const ArgumentRow& argument = row.arguments[i];
    builder.AddArgument({.name = argument.name,
                         .explanation = argument.explanation,
                         .type = HostTypeCode(argument.type),
                         .state = argument.state});
  }
  const std::string linkName = std::string(linkPrefix) + row.name;
  builder.AddCommand({.name = row.name,
                      .englishName = englishName,
                      .explanation = row.help,
                      .category = category,
                      .returnType = HostTypeCode(row.returns)},
                     CommandEntryAt(row.index), linkName.c_str());
}

namespace {

void AddCommandRows(CommandRows table, int32_t category) {
  for (int i = 0; i < table.count; ++i) {
    const CommandRow& row = table.rows[i];
    AddCommandRow(row, category, row.name, "velmora_");
  }
}

}  // namespace
}  // namespace catalogue

void RegisterCommands() {
  using namespace catalogue;
  LibraryBuilder& builder = TheLibraryBuilder();
  const int32_t javaScript = builder.AddCategory("JavaScript");
  AddCommandRows(ScriptCommandRows(), javaScript);
  const int32_t website = builder.AddCategory("website");
  AddCommandRows(WebsiteCommandRows(), website);
  AddCommandRows(MemberCommandRows(), kUnitMethodCategory);
}
