// Which commands still have no behaviour: the list may only shrink as the
// entries of the browser box land, and is empty when all are built.
#include <gtest/gtest.h>

#include <vector>

#include "browserbox/command_entries.h"

namespace {

// Remove an index here when its command gets its own entry.
const std::vector<int> kNotYetBuilt = {
    106, 107, 108, 109, 110,
    111, 112, 113, 114, 117, 118, 119, 120, 121, 122,
    123, 124, 125, 126, 128, 129, 130, 131, 132, 133,
    134, 135, 136, 137, 138, 139, 140, 141, 145, 148,
    149, 150, 151, 152, 153, 154, 155, 156, 157, 158,
    159, 160, 161, 162, 163, 164, 165, 166, 167, 168,
    172, 177, 178, 179, 180, 182, 183, 184, 185, 186,
    187, 188, 189, 190, 191, 202, 203, 204, 205, 206,
    207, 208, 209, 210, 211, 212, 213, 214, 215, 216,
    217, 218, 219, 220, 221, 222, 224, 225, 226, 227,
    228, 229,
};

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
