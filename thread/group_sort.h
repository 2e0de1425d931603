// Puts the records of every conference group side by side, each group in
// ascending number order.
#pragma once

#include <cstdint>
#include <vector>

#include "thread/thread_keys.h"

namespace zev {

// The records in sorted order: a slot is a place in this order.
struct SortedGroups {
  std::vector<uint32_t> position;     // file position of the record in each slot
  std::vector<uint32_t> group_start;  // group g holds the slots [group_start[g], group_start[g + 1])
};

// Sorts by group (groups in order of their first record), then by number as
// unsigned 16-bit; records with equal numbers keep their order in the file.
SortedGroups sort_groups(const ThreadKeys& keys);

}  // namespace zev
