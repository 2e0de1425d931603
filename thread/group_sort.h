// Puts the records of every conference group side by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zev {

// Group g holds the places [start[g], start[g + 1]); position gives the
// file position of the record at each place, a group's records in file order.
struct RecordGroups {
  std::vector<uint32_t> position;
  std::vector<uint32_t> start;

  uint32_t count() const { return static_cast<uint32_t>(start.size() - 1); }
  uint32_t size_of(uint32_t g) const { return start[g + 1] - start[g]; }
};

// group[p] is the group of the record at file position p, below group_count.
RecordGroups group_records(const std::vector<uint32_t>& group, uint32_t group_count);

}  // namespace zev
