// Puts the records of every conference group side by side, with the keys
// the walk needs beside their positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "thread/thread_keys.h"
#include "thread/unfilled_vector.h"

namespace zev {

// number and reply_to of one record in one word.
inline uint32_t reply_key(uint16_t number, uint16_t reply_to) { return uint32_t{reply_to} << 16 | number; }
inline uint16_t number_of(uint32_t key) { return static_cast<uint16_t>(key); }
inline uint16_t reply_to_of(uint32_t key) { return static_cast<uint16_t>(key >> 16); }

// Group g holds the places [start[g], start[g + 1]), a group's records in
// file order: position gives each one's place in the file, key its reply key.
struct RecordGroups {
  UnfilledVector<uint32_t> position;
  UnfilledVector<uint32_t> key;
  std::vector<uint32_t> start;

  uint32_t count() const { return static_cast<uint32_t>(start.size() - 1); }
  uint32_t size_of(uint32_t g) const { return start[g + 1] - start[g]; }
};

// Takes the keys by value: their memory goes as soon as they are spread.
// When the groups are few, up to workers threads share the work, each
// taking part_records records at a time.
RecordGroups group_records(ThreadKeys keys, unsigned workers = 1, uint32_t part_records = 1u << 18);

}  // namespace zev
