// The two stable counting passes the thread order sorts with: items by a
// 16-bit key, and items into the groups they belong to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zev {

// The items 0 to key.size() - 1 ordered by key[item]; items with equal keys
// keep their order.
std::vector<uint32_t> order_by_key16(const std::vector<uint16_t>& key);

// items, taken in their order, put side by side by group: group g fills the
// places from group_start[g] on (group_start ends with the item count). The
// order of items within a group is kept.
template <typename GroupOf>
std::vector<uint32_t> spread_into_groups(const std::vector<uint32_t>& items, const std::vector<uint32_t>& group_start,
                                         GroupOf group_of) {
  std::vector<uint32_t> spread(items.size());
  std::vector<uint32_t> next(group_start.begin(), group_start.end() - 1);
  for (uint32_t item : items) spread[next[group_of(item)]++] = item;
  return spread;
}

}  // namespace zev
