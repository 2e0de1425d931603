#include "thread/waiting_replies.h"

#include <algorithm>

namespace zev {

void WaitingReplies::load(const uint32_t* positions, uint32_t count, const ThreadKeys& keys,
                          uint32_t counting_sort_from) {
  slots_.resize(count);
  replies_.resize(static_cast<size_t>(count) + 1);
  replies_[count] = 0;
  if (count >= counting_sort_from) {
    load_by_counting(positions, count, keys);
  } else {
    load_by_comparison(positions, count, keys);
  }
}

// Until the lists are made, a slot's first_reply holds the number it
// replies to and its reply_end its own number.
void WaitingReplies::load_by_counting(const uint32_t* positions, uint32_t count, const ThreadKeys& keys) {
  places_.clear();
  for (uint32_t i = 0; i < count; ++i) places_.count(keys.number[positions[i]]);
  places_.settle();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t p = positions[i];
    slots_[places_.take(keys.number[p])] = {p, keys.reply_to[p], keys.number[p]};
  }

  places_.clear();
  for (const Slot& s : slots_) places_.count(static_cast<uint16_t>(s.first_reply));
  places_.settle();
  for (uint32_t s = 0; s < count; ++s) replies_[places_.take(static_cast<uint16_t>(slots_[s].first_reply))] = s;

  // Slots ascend by number: each number's entries are passed once, up to
  // the first one after the slot.
  uint32_t current = 0x10000;
  uint32_t entry = 0, end = 0;
  for (uint32_t s = 0; s < count; ++s) {
    const uint16_t number = static_cast<uint16_t>(slots_[s].reply_end);
    if (number != current) {
      current = number;
      entry = places_.taken_begin(number);
      end = places_.taken_end(number);
    }
    while (entry < end && replies_[entry] <= s) ++entry;
    slots_[s].first_reply = entry;
    slots_[s].reply_end = end;
  }
}

void WaitingReplies::load_by_comparison(const uint32_t* positions, uint32_t count, const ThreadKeys& keys) {
  keyed_.resize(count);
  for (uint32_t i = 0; i < count; ++i) keyed_[i] = uint64_t{keys.number[positions[i]]} << 32 | i;
  std::sort(keyed_.begin(), keyed_.end());
  for (uint32_t s = 0; s < count; ++s) {
    const uint32_t p = positions[keyed_[s] & 0xFFFFFFFF];
    slots_[s] = {p, keys.reply_to[p], keys.number[p]};
  }

  for (uint32_t s = 0; s < count; ++s) keyed_[s] = uint64_t{slots_[s].first_reply} << 32 | s;
  std::sort(keyed_.begin(), keyed_.end());
  for (uint32_t e = 0; e < count; ++e) replies_[e] = static_cast<uint32_t>(keyed_[e] & 0xFFFFFFFF);

  // Slots and entries both ascend by (number, slot): one merge.
  uint32_t entry = 0, end = 0;
  for (uint32_t s = 0; s < count; ++s) {
    const uint64_t number = slots_[s].reply_end;
    const uint64_t key = number << 32 | s;
    while (entry < count && keyed_[entry] <= key) ++entry;
    while (end < count && keyed_[end] >> 32 <= number) ++end;
    slots_[s].first_reply = entry;
    slots_[s].reply_end = end;
  }
}

}  // namespace zev
