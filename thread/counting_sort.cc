/*
 * Returns item indices ordered by key, equal keys in item order; counting one slot up makes the
 * running sums each key's first place.
 */
#include "thread/counting_sort.h"

namespace zev {

std::vector<uint32_t> order_by_key16(const std::vector<uint16_t>& key) {
  std::vector<uint32_t> start(65537, 0);
  for (uint16_t value : key) ++start[value + 1u];
  for (size_t value = 1; value < start.size(); ++value) start[value] += start[value - 1];
  std::vector<uint32_t> ordered(key.size());
  for (uint32_t item = 0; item < key.size(); ++item) ordered[start[key[item]]++] = item;
  return ordered;
}

}  // namespace zev
