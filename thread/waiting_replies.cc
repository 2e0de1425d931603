#include "thread/waiting_replies.h"

#include <algorithm>

namespace zev {

namespace {
constexpr uint32_t kAhead = 128;  // slots looked ahead for the records they hold
}  // namespace

uint32_t WaitingReplies::load(const GroupKeys& group, uint32_t* space, uint32_t renumber_below) {
  const uint32_t count = group.size();
  const uint32_t* keys = group.key.data();
  if (count >= renumber_below) return lay_out(group.position.data(), keys, count, 65536, space);
  // Renumbering keeps the order of numbers and which ones are equal: all
  // the walk asks of them.
  numbers_.clear();
  for (uint32_t i = 0; i < count; ++i) {
    numbers_.push_back(number_of(keys[i]));
    numbers_.push_back(reply_to_of(keys[i]));
  }
  std::sort(numbers_.begin(), numbers_.end());
  numbers_.erase(std::unique(numbers_.begin(), numbers_.end()), numbers_.end());
  auto renumber = [&](uint16_t number) {
    return static_cast<uint16_t>(std::lower_bound(numbers_.begin(), numbers_.end(), number) - numbers_.begin());
  };
  renumbered_.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    renumbered_[i] = reply_key(renumber(number_of(keys[i])), renumber(reply_to_of(keys[i])));
  }
  return lay_out(group.position.data(), renumbered_.data(), count, static_cast<uint32_t>(numbers_.size()), space);
}

// A slot s begins a thread unless a slot before it has the number it
// replies to. Its entry's first reply is the first entry of its number's
// that belongs to a slot after s: in slot order, the place the next slot
// replying to that number would take.
uint32_t WaitingReplies::lay_out(const uint32_t* positions, const uint32_t* keys, uint32_t count,
                                 uint32_t number_count, uint32_t* space) {
  by_number_.clear(number_count);
  by_reply_.clear(number_count);
  for (uint32_t i = 0; i < count; ++i) {
    by_number_.count(number_of(keys[i]));
    by_reply_.count(reply_to_of(keys[i]));
  }
  by_number_.settle();
  by_reply_.leave_end_places();
  by_reply_.settle();
  // Every entry not yet written reads as waiting, so the next place of a
  // number's entries is its end mark exactly when none of them is left.
  entries_.assign(by_reply_.first_place(number_count), Entry{0, 0});
  has_replies_.assign(number_count, false);
  for (uint32_t n = 0; n < number_count; ++n) {
    const uint32_t after = by_reply_.first_place(n + 1);
    if (after != by_reply_.first_place(n)) {
      entries_[after - 1] = {kEnd, kNoReplies};
      has_replies_[n] = true;
    }
  }

  // The slots, as the records they hold, kept where the thread starts go:
  // the k-th start is written only once slot k is read.
  for (uint32_t i = 0; i < count; ++i) space[by_number_.take(number_of(keys[i]))] = i;
  uint32_t starts = 0;
  for (uint32_t s = 0; s < count; ++s) {
    // Where numbers wrap, the slots' records come from as many places in
    // the group's tables as there are wraps: fetched ahead.
    if (s + kAhead < count) {
      __builtin_prefetch(&keys[space[s + kAhead]]);
      __builtin_prefetch(&positions[space[s + kAhead]]);
    }
    const uint32_t i = space[s];
    const uint16_t number = number_of(keys[i]), reply_to = reply_to_of(keys[i]);
    const uint32_t entry = by_reply_.take(reply_to);
    const uint32_t next = by_reply_.next(number);
    const uint32_t first = !has_replies_[number] || entries_[next].position == kEnd ? kNoReplies : next;
    entries_[entry] = {positions[i], first};
    const uint32_t parents = by_number_.taken_begin(reply_to);
    if (parents == by_number_.taken_end(reply_to) || parents >= s) space[starts++] = entry;
  }
  std::copy_backward(space, space + starts, space + count);
  return starts;
}

}  // namespace zev
