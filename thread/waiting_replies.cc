#include "thread/waiting_replies.h"

#include <algorithm>

#include "thread/group_sort.h"

namespace zev {

void WaitingReplies::load(const uint32_t* positions, const uint32_t* keys, uint32_t count,
                          uint32_t counting_sort_from) {
  entries_.resize(static_cast<size_t>(count) + 1);
  entries_[count] = {0, count, count};
  if (count >= counting_sort_from) {
    load_by_counting(positions, keys, count);
  } else {
    load_by_comparison(positions, keys, count);
  }
}

// A slot s begins a thread unless a slot before it has the number it
// replies to. Its entry's first reply is the first entry of its number's
// that belongs to a slot after s: in slot order, the place the next slot
// replying to that number would take.
void WaitingReplies::load_by_counting(const uint32_t* positions, const uint32_t* keys, uint32_t count) {
  by_number_.clear();
  by_reply_.clear();
  for (uint32_t i = 0; i < count; ++i) {
    by_number_.count(number_of(keys[i]));
    by_reply_.count(reply_to_of(keys[i]));
  }
  by_number_.settle();
  by_reply_.settle();
  reply_starts_ = by_reply_;
  // The slots, as the records they hold, kept where the thread starts go:
  // the k-th start is written only once slot k is read.
  thread_starts_.resize(count);
  for (uint32_t i = 0; i < count; ++i) thread_starts_[by_number_.take(number_of(keys[i]))] = i;

  uint32_t starts = 0;
  for (uint32_t s = 0; s < count; ++s) {
    const uint32_t i = thread_starts_[s];
    const uint16_t number = number_of(keys[i]), reply_to = reply_to_of(keys[i]);
    const uint32_t entry = by_reply_.take(reply_to);
    entries_[entry] = {positions[i], by_reply_.next(number), reply_starts_.first_place(number + 1u)};
    const uint32_t parents = by_number_.taken_begin(reply_to);
    if (parents == by_number_.taken_end(reply_to) || parents >= s) thread_starts_[starts++] = entry;
  }
  thread_starts_.resize(starts);
}

void WaitingReplies::load_by_comparison(const uint32_t* positions, const uint32_t* keys, uint32_t count) {
  numbers_.resize(count);
  for (uint32_t i = 0; i < count; ++i) numbers_[i] = uint64_t{number_of(keys[i])} << 32 | i;
  std::sort(numbers_.begin(), numbers_.end());
  replies_.resize(count);
  for (uint32_t s = 0; s < count; ++s) {
    replies_[s] = uint64_t{reply_to_of(keys[numbers_[s] & 0xFFFFFFFF])} << 32 | s;
  }
  std::sort(replies_.begin(), replies_.end());
  entry_of_.resize(count);
  for (uint32_t e = 0; e < count; ++e) entry_of_[replies_[e] & 0xFFFFFFFF] = e;

  // Slots and entries both ascend by (number, slot): one merge.
  thread_starts_.clear();
  uint32_t first = 0, end = 0;
  for (uint32_t s = 0; s < count; ++s) {
    const uint32_t i = static_cast<uint32_t>(numbers_[s] & 0xFFFFFFFF);
    const uint64_t number = numbers_[s] >> 32;
    while (first < count && replies_[first] <= (number << 32 | s)) ++first;
    while (end < count && replies_[end] >> 32 <= number) ++end;
    entries_[entry_of_[s]] = {positions[i], first, end};
    const uint64_t reply_to = reply_to_of(keys[i]);
    const auto parent = std::lower_bound(numbers_.begin(), numbers_.end(), reply_to << 32);
    if (parent == numbers_.end() || *parent >> 32 != reply_to || static_cast<uint32_t>(parent - numbers_.begin()) >= s) {
      thread_starts_.push_back(entry_of_[s]);
    }
  }
}

}  // namespace zev
