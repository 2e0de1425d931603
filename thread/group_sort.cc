#include "thread/group_sort.h"

#include <algorithm>
#include <atomic>

#include "thread/worker_threads.h"

namespace zev {

namespace {

// With more groups one part does it all: a part's counters would outgrow its records.
constexpr uint32_t kMostGroupsInParts = 1u << 12;

// Takes the parts of the records one by one until none is left.
void for_each_part(uint32_t parts, unsigned workers, const std::function<void(uint32_t)>& work) {
  std::atomic<uint32_t> next{0};
  run_on_workers(std::min(workers, parts), [&] {
    for (uint32_t part; (part = next.fetch_add(1)) < parts;) work(part);
  });
}

}  // namespace

RecordGroups group_records(ThreadKeys keys, unsigned workers, uint32_t part_records) {
  const uint32_t count = keys.size();
  const uint32_t groups_count = keys.group_count;
  const uint64_t size = std::max<uint32_t>(part_records, 1);
  const uint32_t parts =
      groups_count > kMostGroupsInParts ? 1 : std::max<uint32_t>(1, static_cast<uint32_t>((count + size - 1) / size));
  auto part_begin = [&](uint32_t part) { return parts == 1 ? 0 : static_cast<uint32_t>(part * size); };
  auto part_end = [&](uint32_t part) {
    return parts == 1 ? count : static_cast<uint32_t>(std::min<uint64_t>(count, (part + 1) * size));
  };

  // at[part * groups_count + g]: first the part's records of group g, then
  // where the next of them goes.
  std::vector<uint32_t> at(static_cast<size_t>(parts) * groups_count, 0);
  for_each_part(parts, workers, [&](uint32_t part) {
    uint32_t* counts = at.data() + static_cast<size_t>(part) * groups_count;
    for (uint32_t p = part_begin(part); p < part_end(part); ++p) ++counts[keys.group[p]];
  });
  RecordGroups groups;
  groups.start.assign(static_cast<size_t>(groups_count) + 1, 0);
  uint32_t placed = 0;
  for (uint32_t g = 0; g < groups_count; ++g) {
    groups.start[g] = placed;
    for (uint32_t part = 0; part < parts; ++part) {
      const uint32_t records = at[static_cast<size_t>(part) * groups_count + g];
      at[static_cast<size_t>(part) * groups_count + g] = placed;
      placed += records;
    }
  }
  groups.start[groups_count] = placed;

  groups.position.resize(count);
  groups.key.resize(count);
  for_each_part(parts, workers, [&](uint32_t part) {
    uint32_t* next = at.data() + static_cast<size_t>(part) * groups_count;
    for (uint32_t p = part_begin(part); p < part_end(part); ++p) {
      const uint32_t place = next[keys.group[p]]++;
      groups.position[place] = p;
      groups.key[place] = reply_key(keys.number[p], keys.reply_to[p]);
    }
  });
  return groups;
}

}  // namespace zev
