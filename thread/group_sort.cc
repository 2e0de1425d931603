#include "thread/group_sort.h"

namespace zev {

SortedGroups sort_groups(const ThreadKeys& keys) {
  const uint32_t n = keys.size();
  // Two stable counting passes: by number first, then by group.
  std::vector<uint32_t> by_number(n);
  {
    std::vector<uint32_t> start(65537, 0);
    for (uint16_t number : keys.number) ++start[number + 1u];
    for (size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
    for (uint32_t p = 0; p < n; ++p) by_number[start[keys.number[p]]++] = p;
  }
  SortedGroups sorted;
  sorted.position.resize(n);
  sorted.group_start.assign(static_cast<size_t>(keys.group_count) + 1, 0);
  for (uint32_t g : keys.group) ++sorted.group_start[g + 1u];
  for (size_t g = 1; g < sorted.group_start.size(); ++g) sorted.group_start[g] += sorted.group_start[g - 1];
  std::vector<uint32_t> next(sorted.group_start.begin(), sorted.group_start.end() - 1);
  for (uint32_t p : by_number) sorted.position[next[keys.group[p]]++] = p;
  return sorted;
}

}  // namespace zev
