#include "thread/group_sort.h"

#include "thread/counting_sort.h"

namespace zev {

SortedGroups sort_groups(const ThreadKeys& keys) {
  SortedGroups sorted;
  sorted.group_start.assign(static_cast<size_t>(keys.group_count) + 1, 0);
  for (uint32_t g : keys.group) ++sorted.group_start[g + 1u];
  for (size_t g = 1; g < sorted.group_start.size(); ++g) sorted.group_start[g] += sorted.group_start[g - 1];
  // Two stable counting passes: by number first, then by group.
  sorted.position = spread_into_groups(order_by_key16(keys.number), sorted.group_start,
                                       [&](uint32_t p) { return keys.group[p]; });
  return sorted;
}

}  // namespace zev
