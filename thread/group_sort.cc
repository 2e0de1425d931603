#include "thread/group_sort.h"

namespace zev {

RecordGroups group_records(const std::vector<uint32_t>& group, uint32_t group_count) {
  RecordGroups groups;
  groups.start.assign(static_cast<size_t>(group_count) + 1, 0);
  for (uint32_t g : group) ++groups.start[g + 1u];
  for (size_t g = 1; g < groups.start.size(); ++g) groups.start[g] += groups.start[g - 1];
  groups.position.resize(group.size());
  std::vector<uint32_t> next(groups.start.begin(), groups.start.end() - 1);
  for (uint32_t p = 0; p < group.size(); ++p) groups.position[next[group[p]]++] = p;
  return groups;
}

}  // namespace zev
