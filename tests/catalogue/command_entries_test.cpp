// Which commands still have no behaviour: the list may only shrink as the
// entries of the browser box land, and is empty when all are built.
#include <gtest/gtest.h>

#include <vector>

#include "browserbox/command_entries.h"

namespace {

// Remove an index here when its command gets its own entry.
const std::vector<int> kNotYetBuilt = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
    11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
    31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
    41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
    51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
    61, 62, 63, 64, 65, 66, 67, 68, 69, 70,
    71, 72, 73, 74, 75, 76, 77, 78, 79, 80,
    81, 82, 83, 84, 85, 86, 87, 88, 89, 90,
    91, 92, 93, 94, 95, 96, 97, 98, 99, 100,
    101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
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
