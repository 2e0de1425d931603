// Writes the records of an index in a given order, each record's bytes as
// they are but for its depth, in two sequential passes whatever the order:
// the records are first spread over stretches of the output as they come,
// then each stretch is put in order in memory.
#pragma once

#include <cstdint>

#include "platform/binary_file.h"
#include "thread/thread_order.h"

namespace zev {

struct CopyPlan {
  uint32_t stretch_records = 4096;    // output put in order at a time (1 MiB), at most 65536
  uint32_t spread_bytes = 16u << 20;  // write buffers of the first pass, shared by the stretches
};

// Writes to tree (open for reading and writing, empty) from its start the
// records of index at order.position, in that order, with their depth set
// to order.depth. False when a read or a write fails.
bool copy_in_order(BinaryFile& index, BinaryFile& tree, ThreadOrder order, const CopyPlan& plan);

}  // namespace zev
