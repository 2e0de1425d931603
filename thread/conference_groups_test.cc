// Conference fields fall into groups by name up to the NUL, ASCII case
// aside, whatever bytes follow the NUL and in whatever order they come.
#include "thread/conference_groups.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace zev {
namespace {

std::array<unsigned char, 30> field(const char* name, const char* rest = "") {
  std::array<unsigned char, 30> bytes{};
  const size_t length = std::strlen(name);
  std::memcpy(bytes.data(), name, length);
  std::memcpy(bytes.data() + length + 1, rest, std::strlen(rest));
  return bytes;
}

TEST(ConferenceGroupsTest, FieldsGroupByTheirNameAloneInOrderOfFirstSight) {
  const std::vector<std::array<unsigned char, 30>> fields = {
      field("fj.test"),        field("fj.test"),        field("FJ.Test"),         field("other"),
      field("fj.test", "xyz"), field("other", "abc"),   field("other", "abc"),    field("fj.tes"),
      field("Other"),          field("fj.test", "xyz"), field("\x8a\xbf" "fj"), field("\x8a\xdf" "fj")};
  const std::vector<uint32_t> expected = {0, 0, 0, 1, 0, 1, 1, 2, 1, 0, 3, 4};
  ConferenceGroups groups;
  std::vector<uint32_t> got;
  for (const auto& f : fields) got.push_back(groups.group_of(f.data()));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(groups.count(), 5u);
}

TEST(ConferenceGroupsTest, AFullWidthNameWithoutNulIsOneGroup) {
  std::array<unsigned char, 30> full;
  full.fill('a');
  std::array<unsigned char, 30> upper = full;
  upper[29] = 'A';
  std::array<unsigned char, 30> other = full;
  other[29] = 'b';
  ConferenceGroups groups;
  EXPECT_EQ(groups.group_of(full.data()), 0u);
  EXPECT_EQ(groups.group_of(upper.data()), 0u);
  EXPECT_EQ(groups.group_of(other.data()), 1u);
  EXPECT_EQ(groups.group_of(full.data()), 0u);
}

}  // namespace
}  // namespace zev
