// Which entries of the list a search matched: one bit per list position,
// with counts per block so that "the k-th match" and "how many before"
// take a short walk, not a pass over every bit.
#pragma once

#include <cstdint>
#include <vector>

namespace zev {

inline constexpr uint32_t kNoMatch = UINT32_MAX;

class MatchSet {
 public:
  MatchSet() = default;
  // An empty set over size list positions.
  explicit MatchSet(uint32_t size);

  // Makes the set cover size positions (no fewer than now), the new ones
  // unmatched, for a set filled while its size is still growing.
  void extend(uint32_t size);

  void add(uint32_t position) { words_[position / 64] |= uint64_t{1} << (position % 64); }
  // Makes the counts right after the last add; the queries below need it.
  void finish();

  uint32_t size() const { return size_; }
  uint32_t count() const { return count_; }
  bool contains(uint32_t position) const {
    return position < size_ && (words_[position / 64] >> (position % 64) & 1) != 0;
  }
  // The first match after position, or kNoMatch.
  uint32_t next_after(uint32_t position) const;
  // The last match before position, or kNoMatch.
  uint32_t previous_before(uint32_t position) const;
  // The first match at or after position, or kNoMatch.
  uint32_t first_from(uint32_t position) const;
  // Matches at positions before position.
  uint32_t rank(uint32_t position) const;
  // The position of match k (from 0), or kNoMatch when k >= count().
  uint32_t select(uint32_t k) const;

 private:
  static constexpr uint32_t kWordsPerBlock = 8;  // 512 positions per count

  uint32_t size_ = 0;
  uint32_t count_ = 0;
  std::vector<uint64_t> words_;
  std::vector<uint32_t> block_starts_;  // matches before each block
};

}  // namespace zev
