// Writes the records of an index in a given order, each record's bytes as
// they are but for its depth, while reading the index mostly in long runs.
#pragma once

#include <cstdint>

#include "platform/binary_file.h"
#include "thread/thread_order.h"

namespace zev {

// How the copy gathers records: a window of the output is filled in memory
// from the index read in position order, then written in one piece.
struct CopyWindow {
  uint32_t window_records = 1u << 17;  // output records gathered at a time (32 MiB)
  uint32_t run_records = 4096;         // most records fetched by one read (1 MiB)
  uint32_t max_gap = 16;               // unwanted records read through rather than sought past
};

// Appends to tree, in the order given, the records of index at
// order.position with their depth set to order.depth. False when a read or
// a write fails.
bool copy_in_order(BinaryFile& index, BinaryFile& tree, const ThreadOrder& order, const CopyWindow& window);

}  // namespace zev
