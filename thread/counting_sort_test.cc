#include "thread/counting_sort.h"

#include <algorithm>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

namespace zev {
namespace {

TEST(CountingSort, OrderByKeyIsStableOverTheWholeRange) {
  const std::vector<uint16_t> key = {65535, 0, 7, 0, 65535, 7, 1};
  EXPECT_EQ(order_by_key16(key), (std::vector<uint32_t>{1, 3, 6, 2, 5, 0, 4}));
  EXPECT_TRUE(order_by_key16({}).empty());
}

TEST(CountingSort, OrderByKeyMatchesAStableSort) {
  std::mt19937 random(9);
  std::vector<uint16_t> key(5000);
  for (uint16_t& k : key) k = static_cast<uint16_t>(random() % 300);
  std::vector<uint32_t> expected(key.size());
  std::iota(expected.begin(), expected.end(), 0u);
  std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) { return key[a] < key[b]; });
  EXPECT_EQ(order_by_key16(key), expected);
}

TEST(CountingSort, SpreadKeepsTheGivenOrderInsideEachGroup) {
  const std::vector<uint32_t> group = {1, 0, 1, 2, 0};  // by item
  const std::vector<uint32_t> group_start = {0, 2, 4, 5};
  const std::vector<uint32_t> items = {4, 3, 2, 1, 0};
  EXPECT_EQ(spread_into_groups(items, group_start, [&](uint32_t item) { return group[item]; }),
            (std::vector<uint32_t>{4, 1, 2, 0, 3}));
}

}  // namespace
}  // namespace zev
