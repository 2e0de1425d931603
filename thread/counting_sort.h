// Stable counting sorts by a 16-bit key, with one table of places reused
// from sort to sort: count every key, settle, then take a place per item.
#pragma once

#include <cstdint>
#include <vector>

namespace zev {

class Key16Places {
 public:
  // Forgets every count; keys are below key_count (at most 65536).
  void clear(uint32_t key_count = 65536) {
    keys_ = key_count;
    at_.assign(key_count + 1, 0);
  }
  void count(uint16_t key) { ++at_[key + 1u]; }
  // Keeps one more place after the items of every key counted at least
  // once (before settle): the place just before first_place(key + 1).
  void leave_end_places() {
    for (uint32_t k = 1; k <= keys_; ++k) at_[k] += at_[k] != 0 ? 1 : 0;
  }
  // Turns the counts into the first place of each key.
  void settle() {
    for (uint32_t k = 1; k <= keys_; ++k) at_[k] += at_[k - 1];
  }
  // After settle, before any take: the first place of key (of key_count:
  // past the last).
  uint32_t first_place(uint32_t key) const { return at_[key]; }
  // The next place of an item with key: items taken in order keep their
  // order among equal keys.
  uint32_t take(uint16_t key) { return at_[key]++; }
  // The place the next item with key would take.
  uint32_t next(uint16_t key) const { return at_[key]; }
  // Once every counted item is taken: the places of key are
  // [taken_begin(key), taken_end(key)).
  uint32_t taken_begin(uint16_t key) const { return key == 0 ? 0 : at_[key - 1u]; }
  uint32_t taken_end(uint16_t key) const { return at_[key]; }

 private:
  uint32_t keys_ = 0;
  std::vector<uint32_t> at_;
};

}  // namespace zev
