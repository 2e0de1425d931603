#include "thread/thread_order.h"

#include <algorithm>

#include "thread/group_sort.h"
#include "thread/waiting_replies.h"

namespace zev {

namespace {

// One level of the path from a thread's first entry down to the entry whose
// replies are being looked for.
struct WalkLevel {
  uint16_t sought;  // the number whose replies this level looks for
  uint32_t cursor;  // where the search on this level goes on
};

void emit(const SortedGroups& sorted, uint32_t slot, size_t depth, ThreadOrder& order) {
  order.position.push_back(sorted.position[slot]);
  order.depth.push_back(static_cast<uint16_t>(std::min<size_t>(depth, kDeepestDepth)));
}

// Iterative depth-first walk of the slots [begin, end) of one group.
void walk_group(const SortedGroups& sorted, uint32_t begin, uint32_t end, WaitingReplies& replies,
                std::vector<WalkLevel>& path, ThreadOrder& order) {
  for (uint32_t first = begin; first < end; ++first) {
    if (!replies.is_waiting(first)) continue;
    replies.place(first);
    emit(sorted, first, 0, order);
    path.push_back({replies.number_of(first), replies.cursor_after(first, end)});
    while (!path.empty()) {
      WalkLevel& level = path.back();
      uint32_t found;
      if (replies.take_reply(level.sought, end, level.cursor, found)) {
        emit(sorted, found, path.size(), order);
        path.push_back({replies.number_of(found), replies.cursor_after(found, end)});
      } else {
        path.pop_back();
      }
    }
  }
}

}  // namespace

ThreadOrder order_threads(ThreadKeys keys) {
  const SortedGroups sorted = sort_groups(keys);
  WaitingReplies replies(keys, sorted);
  keys = ThreadKeys{};

  ThreadOrder order;
  order.position.reserve(sorted.position.size());
  order.depth.reserve(sorted.position.size());
  std::vector<WalkLevel> path;
  for (size_t g = 0; g + 1 < sorted.group_start.size(); ++g) {
    walk_group(sorted, sorted.group_start[g], sorted.group_start[g + 1], replies, path, order);
  }
  return order;
}

}  // namespace zev
