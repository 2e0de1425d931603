// Writes the records of an index in a given order, each record's bytes as
// they are but for its depth. The output is cut into windows that worker
// threads gather on their own: each reads its window's records with few
// positional reads (the records sorted by where they lie, near ones read
// together) and writes the window with one positional write.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/binary_file.h"
#include "thread/thread_order.h"

namespace zev {

struct CopyPlan {
  uint32_t window_records = 4096;  // output gathered at a time by one worker (1 MiB), at least 1
  unsigned workers = 0;            // 0: one per usable CPU, up to where more stop helping
};

// Writes to tree (open for writing, empty, nothing buffered) from its start
// the records of index at order.position, in that order, with their depth
// set to order.depth, and leaves tree's position behind them. False when a
// read or a write fails. copied, when given, hears on the calling thread
// now and then how many records are written.
bool copy_in_order(BinaryFile& index, BinaryFile& tree, ThreadOrder order, const CopyPlan& plan,
                   const std::function<void(uint64_t)>& copied = nullptr);

}  // namespace zev
