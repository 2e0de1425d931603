#include "thread/group_sort.h"

namespace zev {

RecordGroups group_records(ThreadKeys keys) {
  RecordGroups groups;
  groups.start.assign(static_cast<size_t>(keys.group_count) + 1, 0);
  for (uint32_t g : keys.group) ++groups.start[g + 1u];
  for (size_t g = 1; g < groups.start.size(); ++g) groups.start[g] += groups.start[g - 1];
  groups.position.resize(keys.size());
  groups.key.resize(keys.size());
  std::vector<uint32_t> next(groups.start.begin(), groups.start.end() - 1);
  for (uint32_t p = 0; p < keys.size(); ++p) {
    const uint32_t at = next[keys.group[p]]++;
    groups.position[at] = p;
    groups.key[at] = reply_key(keys.number[p], keys.reply_to[p]);
  }
  return groups;
}

}  // namespace zev
