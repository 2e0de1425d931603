/*
 * Keeps one bit per position in 64-bit words; add and extend touch only the bits, and finish
 * derives the total and a running count for each block of words. The neighbour searches scan the
 * words directly, while rank and select start from the block counts, so a bit added after finish
 * leaves those two wrong until it runs again.
 */
#include "index/match_set.h"

#include <algorithm>
#include <bit>

namespace zev {

MatchSet::MatchSet(uint32_t size) : size_(size), words_((size_t{size} + 63) / 64, 0) {}

void MatchSet::extend(uint32_t size) {
  if (size <= size_) return;
  size_ = size;
  words_.resize((size_t{size} + 63) / 64, 0);
}

void MatchSet::finish() {
  block_starts_.clear();
  uint32_t total = 0;
  for (size_t w = 0; w < words_.size(); ++w) {
    if (w % kWordsPerBlock == 0) block_starts_.push_back(total);
    total += static_cast<uint32_t>(std::popcount(words_[w]));
  }
  count_ = total;
}

uint32_t MatchSet::first_from(uint32_t position) const {
  if (position >= size_) return kNoMatch;
  size_t w = position / 64;
  uint64_t bits = words_[w] & (~uint64_t{0} << (position % 64));
  for (;;) {
    if (bits != 0) return static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
    if (++w == words_.size()) return kNoMatch;
    bits = words_[w];
  }
}

uint32_t MatchSet::next_after(uint32_t position) const {
  // kNoMatch + 1 would wrap to 0 and return the first match again.
  return position == kNoMatch ? kNoMatch : first_from(position + 1);
}

uint32_t MatchSet::previous_before(uint32_t position) const {
  if (position == 0 || size_ == 0) return kNoMatch;
  position = std::min(position, size_);
  size_t w = (position - 1) / 64;
  unsigned keep = (position - 1) % 64 + 1;  // bits of word w below position
  // Shifting a 64-bit value by 64 is undefined, so a full word is taken as it is; position 64
  // gives w = 0 and keep = 64.
  uint64_t bits = keep == 64 ? words_[w] : words_[w] & ((uint64_t{1} << keep) - 1);
  for (;;) {
    if (bits != 0) return static_cast<uint32_t>(w * 64 + 63 - static_cast<size_t>(std::countl_zero(bits)));
    if (w == 0) return kNoMatch;
    bits = words_[--w];
  }
}

uint32_t MatchSet::rank(uint32_t position) const {
  position = std::min(position, size_);
  size_t w_end = position / 64;
  size_t block = w_end / kWordsPerBlock;
  // With 512 positions, rank(512) asks for block 1, which has no start count; the total is the
  // answer and no word is read.
  uint32_t n = block < block_starts_.size() ? block_starts_[block] : count_;
  for (size_t w = block * kWordsPerBlock; w < w_end; ++w) n += static_cast<uint32_t>(std::popcount(words_[w]));
  if (position % 64 != 0) n += static_cast<uint32_t>(std::popcount(words_[w_end] & ((uint64_t{1} << (position % 64)) - 1)));
  return n;
}

uint32_t MatchSet::select(uint32_t k) const {
  if (k >= count_) return kNoMatch;
  // The last block whose start count is at most k holds match k.
  auto it = std::upper_bound(block_starts_.begin(), block_starts_.end(), k);
  // Empty blocks repeat a start count: with starts 0, 5, 5, match 5 lies in block 2, the last of
  // the equals.
  size_t block = static_cast<size_t>(it - block_starts_.begin()) - 1;
  uint32_t left = k - block_starts_[block];
  for (size_t w = block * kWordsPerBlock; w < words_.size(); ++w) {
    uint64_t bits = words_[w];
    uint32_t here = static_cast<uint32_t>(std::popcount(bits));
    if (left < here) {
      for (uint32_t j = 0; j < left; ++j) bits &= bits - 1;
      return static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
    }
    left -= here;
  }
  return kNoMatch;
}

}  // namespace zev
