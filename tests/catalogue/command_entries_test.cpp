// Which commands still have no behaviour: the list may only shrink as the
// entries of the browser box land, and is empty when all are built.
#include <gtest/gtest.h>

#include <vector>

#include "browserbox/commands/command_entries.h"

namespace {

// Remove an index here when its command gets its own entry.
const std::vector<int> kNotYetBuilt = {};

TEST(CommandEntries, ExactlyTheListedCommandsAreNotYetBuilt) {
  std::vector<int> placeholders;
  for (int i = 0; i < kCommandCount; ++i) {
    ASSERT_NE(CommandEntryAt(i), nullptr) << i;
    if (CommandEntryAt(i) == &CommandNotYetBuilt) placeholders.push_back(i);
  }
  EXPECT_EQ(placeholders, kNotYetBuilt);
  EXPECT_EQ(CommandEntryAt(-1), nullptr);
  EXPECT_EQ(CommandEntryAt(kCommandCount), nullptr);
}

}  // namespace
