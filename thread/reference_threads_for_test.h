// The thread order built the plain way, step by step: fixed tables, one pass
// over the index per group that marks each taken record with depth 0, an
// insertion sort and a scanning walk. Tests and the benchmark hold the real
// builder against it; it is never part of the program.
#pragma once

#include <cstddef>
#include <string>

namespace zev {

struct ReferenceTables {
  size_t group_slots = 300;  // one slot serves as the sort's end marker
  size_t walk_levels = 10;   // level 0 unused; placing at depth d opens level d + 1
};

// Threads index_path by way of tree_path: marks taken records in index_path,
// appends each group to tree_path, deletes index_path and renames tree_path
// to it. Records are reached by seq, read as unsigned 16-bit. False, with the
// files left as they are at that moment, when a group or a reply chain does
// not fit the tables or a file operation fails.
bool reference_thread_index(const std::string& index_path, const std::string& tree_path,
                            const ReferenceTables& tables = {});

}  // namespace zev
