#include "thread/waiting_replies.h"

#include <algorithm>

#include "thread/counting_sort.h"

namespace zev {

WaitingReplies::WaitingReplies(const ThreadKeys& keys, const SortedGroups& sorted) {
  const uint32_t n = keys.size();
  number_.resize(n);
  reply_to_.resize(n);
  for (uint32_t s = 0; s < n; ++s) {
    number_[s] = keys.number[sorted.position[s]];
    reply_to_[s] = keys.reply_to[sorted.position[s]];
  }
  waiting_.assign(n, 1);

  // Stable counting passes: by reply_to, then by group; slot order stays within.
  by_reply_ = spread_into_groups(order_by_key16(reply_to_), sorted.group_start,
                                 [&](uint32_t s) { return keys.group[sorted.position[s]]; });

  // Slots ascend by number and entries by reply_to inside a group: one merge.
  first_reply_.resize(n);
  for (size_t g = 0; g + 1 < sorted.group_start.size(); ++g) {
    const uint32_t end = sorted.group_start[g + 1];
    uint32_t entry = sorted.group_start[g];
    for (uint32_t s = sorted.group_start[g]; s < end; ++s) {
      while (entry < end && reply_to_[by_reply_[entry]] < number_[s]) ++entry;
      first_reply_[s] = entry;
    }
  }

  skip_.resize(static_cast<size_t>(n) + 1);
  for (uint32_t e = 0; e <= n; ++e) skip_[e] = e;
}

bool WaitingReplies::replies_at_or_before(uint32_t entry, uint16_t number, uint32_t slot) const {
  return reply_to_[by_reply_[entry]] == number && by_reply_[entry] <= slot;
}

uint32_t WaitingReplies::cursor_after(uint32_t slot, uint32_t end) const {
  const uint16_t number = number_[slot];
  uint32_t good = first_reply_[slot];
  if (good >= end || !replies_at_or_before(good, number, slot)) return good;
  // Gallop over the replies that stand at or before slot, then halve.
  uint32_t bad = end;
  for (uint32_t step = 1;; step *= 2) {
    if (step >= end - good) break;
    if (!replies_at_or_before(good + step, number, slot)) {
      bad = good + step;
      break;
    }
    good += step;
  }
  while (bad - good > 1) {
    const uint32_t mid = good + (bad - good) / 2;
    if (replies_at_or_before(mid, number, slot)) {
      good = mid;
    } else {
      bad = mid;
    }
  }
  return bad;
}

uint32_t WaitingReplies::next_live(uint32_t entry) {
  while (skip_[entry] != entry) {
    skip_[entry] = skip_[skip_[entry]];
    entry = skip_[entry];
  }
  return entry;
}

bool WaitingReplies::take_reply(uint16_t sought, uint32_t end, uint32_t& cursor, uint32_t& slot) {
  for (uint32_t entry = next_live(cursor); entry < end && reply_to_[by_reply_[entry]] == sought;
       entry = next_live(cursor)) {
    skip_[entry] = entry + 1;
    cursor = entry + 1;
    // A slot that began a thread of its own is still listed; pass over it.
    if (waiting_[by_reply_[entry]] != 0) {
      slot = by_reply_[entry];
      waiting_[slot] = 0;
      return true;
    }
  }
  return false;
}

}  // namespace zev
