#include "thread/counting_sort.h"

#include <algorithm>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

namespace zev {
namespace {

// Items placed by key as a stable sort places them, and each key's places
// known afterwards; the table serves a second sort after clear().
TEST(CountingSort, PlacesItemsAsAStableSortAndKnowsEachKeysPlaces) {
  std::mt19937 random(9);
  Key16Places places;
  for (const uint32_t spread : {7u, 300u, 65536u}) {
    std::vector<uint16_t> key(5000);
    for (uint16_t& k : key) k = static_cast<uint16_t>(random() % spread);
    key[0] = 65535;
    key[1] = 0;
    places.clear();
    for (uint16_t k : key) places.count(k);
    places.settle();
    std::vector<uint32_t> sorted(key.size());
    for (uint32_t item = 0; item < key.size(); ++item) sorted[places.take(key[item])] = item;

    std::vector<uint32_t> expected(key.size());
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) { return key[a] < key[b]; });
    EXPECT_EQ(sorted, expected);
    for (const uint16_t k : {uint16_t{0}, uint16_t{3}, uint16_t{65535}}) {
      const auto below = std::count_if(key.begin(), key.end(), [&](uint16_t x) { return x < k; });
      const auto equal = std::count(key.begin(), key.end(), k);
      EXPECT_EQ(places.taken_begin(k), below) << k;
      EXPECT_EQ(places.taken_end(k), below + equal) << k;
    }
  }
}

}  // namespace
}  // namespace zev
