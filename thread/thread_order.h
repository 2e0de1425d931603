// The thread order of an index, computed from the keys of its records.
#pragma once

#include <cstdint>
#include <vector>

#include "thread/thread_keys.h"

namespace zev {

// Depths deeper than a record's 16-bit field holds are written as this.
inline constexpr uint16_t kDeepestDepth = 32767;

// The records in thread order: the k-th record of the threaded index is the
// one at position[k] of the file, with depth[k].
struct ThreadOrder {
  std::vector<uint32_t> position;
  std::vector<uint16_t> depth;
};

// Groups by conference in order of first record, sorts each group stably by
// number, and lays each group out depth-first: an entry is followed by its
// replies, looked for only among the slots after it, first waiting one
// first; every record that no earlier entry takes begins a thread of its own.
// Takes the keys by value so that their memory goes before the walk.
ThreadOrder order_threads(ThreadKeys keys);

}  // namespace zev
