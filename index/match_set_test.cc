/*
 * Checks the word and block arithmetic by comparing each query with a plain sorted list of the
 * same positions, then covers sets without any match.
 */
#include "index/match_set.h"

#include <vector>

#include <gtest/gtest.h>

namespace zev {
namespace {

TEST(MatchSetTest, AnswersAgainstAPlainListOfPositions) {
  // The small sizes sit on either side of a 64-bit word's end; 1000 and 5000 need more than one
  // block of 512 positions.
  for (uint32_t size : {1u, 63u, 64u, 65u, 1000u, 5000u}) {
    MatchSet set(size);
    std::vector<uint32_t> positions;
    for (uint32_t p = 0; p < size; ++p) {
      // Mixes sparse bits with a solid run that fills whole words. The last position is always
      // added, so the list is never empty and back() below is valid.
      if (p % 7 == 3 || p == size - 1 || (p > 600 && p < 1200)) {
        set.add(p);
        positions.push_back(p);
      }
    }
    set.finish();
    SCOPED_TRACE(size);
    ASSERT_EQ(set.count(), positions.size());
    for (uint32_t k = 0; k < positions.size(); ++k) {
      EXPECT_EQ(set.select(k), positions[k]);
      EXPECT_EQ(set.rank(positions[k]), k);
    }
    EXPECT_EQ(set.select(static_cast<uint32_t>(positions.size())), kNoMatch);
    for (uint32_t p = 0; p < size; ++p) {
      uint32_t next = kNoMatch, previous = kNoMatch;
      for (uint32_t q : positions) {
        if (q > p && next == kNoMatch) next = q;
        if (q < p) previous = q;
      }
      ASSERT_EQ(set.next_after(p), next) << p;
      ASSERT_EQ(set.previous_before(p), previous) << p;
    }
    EXPECT_EQ(set.rank(size), set.count());
    EXPECT_EQ(set.previous_before(size), positions.back());
  }
}

TEST(MatchSetTest, AnEmptySetHasNoMatch) {
  MatchSet set(100);
  set.finish();
  EXPECT_EQ(set.count(), 0u);
  EXPECT_EQ(set.first_from(0), kNoMatch);
  EXPECT_EQ(set.previous_before(100), kNoMatch);
  EXPECT_EQ(set.select(0), kNoMatch);
  // A default-constructed set has no words at all, so the queries must return before reading one.
  MatchSet none;
  none.finish();
  EXPECT_EQ(none.first_from(0), kNoMatch);
  EXPECT_EQ(none.previous_before(0), kNoMatch);
}

}  // namespace
}  // namespace zev
