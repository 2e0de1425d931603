// The thread order of an index, computed from the keys of its records.
#pragma once

#include <cstdint>
#include <vector>

#include "thread/thread_keys.h"
#include "thread/unfilled_vector.h"

namespace zev {

// Depths deeper than a record's 16-bit field holds are written as this.
inline constexpr uint16_t kDeepestDepth = 32767;

// The most records an order is computed for: the reply lists keep a flag
// in the top bit of their 32-bit places, one value as an end mark, and up
// to 65,536 end marks beside the records.
inline constexpr uint32_t kMostOrderedRecords = 0x7FFE0000;

// The records in thread order: the k-th record of the threaded index is the
// one at position[k] of the file, with depth[k].
struct ThreadOrder {
  UnfilledVector<uint32_t> position;
  UnfilledVector<uint16_t> depth;
};

// How the work is shared out. The groups are independent: each is laid out
// and walked by one worker into its own part of the order.
struct OrderPlan {
  unsigned workers = 0;               // 0: one per usable CPU, up to where more stop helping
  uint32_t task_records = 1u << 15;   // groups are handed out in tasks of about this many records
  uint32_t renumber_below = 2048;     // smaller groups have their numbers renumbered densely for smaller tables
};

// Groups by conference in order of first record, sorts each group stably by
// number, and lays each group out depth-first: an entry is followed by its
// replies, looked for only among the slots after it, first waiting one
// first; every record that no earlier entry takes begins a thread of its own.
// Takes the keys by value: each group's go as soon as it is laid out. At
// most kMostOrderedRecords keys.
ThreadOrder order_threads(ThreadKeys keys, const OrderPlan& plan = {});

}  // namespace zev
