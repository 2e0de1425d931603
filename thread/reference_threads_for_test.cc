/*
 * Threads an index one conference at a time, through tables of a given size. The scan stops at a
 * record whose depth is not 0, collects its whole conference into group_table_, sorts that by
 * number, walks the replies depth-first into order_table_ and appends the records to the tree in
 * that order. Depth in the index doubles as a mark: collecting sets it to 0, so the scan passes
 * over those records later. The finished tree then takes the index's place.
 */
#include "thread/reference_threads_for_test.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "index/index_file.h"

namespace zev {

namespace {

struct GroupSlot {
  int16_t waiting;
  int16_t seq;
  int16_t number;
  int16_t reply_to;
};

struct OrderSlot {
  int16_t depth;
  int16_t seq;
};

struct WalkLevel {
  int16_t sought;
  // First slot not yet searched for replies at this level.
  size_t resume;
};

unsigned char fold(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// Bytes after the NUL don't count; without one the full width is compared.
bool same_conference(const char* a, const char* b) {
  for (size_t i = 0; i < sizeof IndexRecord{}.conference; ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

// Positions past 32767 are stored negative: -25536 gives back 40000.
uint32_t position_of(int16_t seq) { return static_cast<uint16_t>(seq); }

class ReferenceBuilder {
 public:
  explicit ReferenceBuilder(const ReferenceTables& tables)
      : group_table_(tables.group_slots), order_table_(tables.group_slots),
        walk_table_(tables.walk_levels) {}

  bool build(BinaryFile& index, BinaryFile& tree) {
    const uint64_t size = index.size();
    if (!index.seek(0)) return false;
    for (uint32_t p = 0; index.tell() != size; ++p) {
      IndexRecord record;
      if (!read_record(index, p, record)) return false;
      if (record.depth != 0) {
        size_t n = 0;
        if (!collect_group(index, p, n)) return false;
        sort_group(n);
        if (!walk_group(n)) return false;
        if (!write_group(index, tree, n)) return false;
      }
      // The group's reads and writes moved the position that the loop's test relies on.
      if (!index.seek((static_cast<uint64_t>(p) + 1) * kRecordSize)) return false;
    }
    return true;
  }

 private:
  bool collect_group(BinaryFile& index, uint32_t start, size_t& n) {
    const uint64_t size = index.size();
    IndexRecord first;
    if (!read_record(index, start, first) || !index.seek(static_cast<uint64_t>(start) * kRecordSize)) return false;
    n = 0;
    while (index.tell() != size) {
      IndexRecord record;
      if (!read_next_record(index, record)) return false;
      if (!same_conference(record.conference, first.conference)) continue;
      // One slot stays free for sort_group's end mark: 4 slots take 3 records.
      if (n + 1 >= group_table_.size()) return false;
      group_table_[n] = {1, record.seq, record.number, record.reply_to};
      record.depth = 0;
      // Hits the record just read only if seq is its position in the index.
      if (!write_record_at(index, position_of(record.seq), record)) return false;
      ++n;
    }
    return true;
  }

  // Insertion sort from the back, for n of at least 1. The end mark holds the highest number, so
  // the shift stops there without a bounds test; the strict comparison keeps equal numbers in file
  // order. waiting needn't move, being 1 in every slot.
  void sort_group(size_t n) {
    group_table_[n].number = static_cast<int16_t>(0xFFFF);
    for (size_t i = n - 1; i-- > 0;) {
      const GroupSlot taken = group_table_[i];
      size_t j = i;
      while (static_cast<uint16_t>(group_table_[j + 1].number) < static_cast<uint16_t>(taken.number)) {
        group_table_[j].seq = group_table_[j + 1].seq;
        group_table_[j].number = group_table_[j + 1].number;
        group_table_[j].reply_to = group_table_[j + 1].reply_to;
        ++j;
      }
      group_table_[j].seq = taken.seq;
      group_table_[j].number = taken.number;
      group_table_[j].reply_to = taken.reply_to;
    }
    group_table_[n].number = 0;
  }

  bool walk_group(size_t n) {
    for (WalkLevel& level : walk_table_) level.resume = 0;
    size_t k = 0;
    for (size_t r = 0; r < n; ++r) {
      if (group_table_[r].waiting == 0) continue;
      group_table_[r].waiting = 0;
      order_table_[k++] = {0, group_table_[r].seq};
      size_t level = 1;
      walk_table_[1] = {group_table_[r].number, r + 1};
      while (level > 0) {
        // Replies are sought only behind their parent. With 5, 7 and 9, where 9 answers 5 and 7
        // answers 9, the order is 5, 9 at depth 1, then 7 at depth 0.
        size_t c = walk_table_[level].resume;
        while (c < n && !(group_table_[c].waiting == 1 && group_table_[c].reply_to == walk_table_[level].sought)) ++c;
        if (c == n) {
          --level;
          continue;
        }
        group_table_[c].waiting = 0;
        order_table_[k++] = {static_cast<int16_t>(level), group_table_[c].seq};
        walk_table_[level].resume = c + 1;
        ++level;
        // Fails even if the record just placed has no replies: 4 levels allow depths up to 2.
        if (level >= walk_table_.size()) return false;
        walk_table_[level] = {group_table_[c].number, c + 1};
      }
    }
    return k == n;
  }

  bool write_group(BinaryFile& index, BinaryFile& tree, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      IndexRecord record;
      if (!read_record(index, position_of(order_table_[i].seq), record)) return false;
      record.depth = order_table_[i].depth;
      if (!append_record(tree, record)) return false;
    }
    return true;
  }

  std::vector<GroupSlot> group_table_;
  std::vector<OrderSlot> order_table_;
  std::vector<WalkLevel> walk_table_;
};

}  // namespace

bool reference_thread_index(const std::string& index_path, const std::string& tree_path,
                            const ReferenceTables& tables) {
  BinaryFile index;
  BinaryFile tree;
  if (!index.open(index_path, OpenMode::read_write) || !tree.open(tree_path, OpenMode::create)) return false;
  ReferenceBuilder builder(tables);
  if (!builder.build(index, tree)) return false;
  if (!index.close() || !tree.close()) return false;
  // Both files are closed by now; if the rename fails, the result remains at tree_path only.
  if (std::remove(index_path.c_str()) != 0) return false;
  return std::rename(tree_path.c_str(), index_path.c_str()) == 0;
}

}  // namespace zev
