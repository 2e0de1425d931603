// Index files made for the thread tests, and ways to look at the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "index/index_record.h"
#include "platform/temp_dir_for_test.h"

namespace zev {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// What decides a record's place in the thread order.
struct TestEntry {
  std::string conference;
  uint16_t number = 0;
  uint16_t reply_to = 0;
};

// A record as the scanner leaves it at this position: depth -1, seq the low
// 16 bits of the position, offset the position itself (so the record can be
// told apart from its duplicates), and bytes after every NUL that differ
// from record to record.
IndexRecord make_test_record(const TestEntry& entry, uint32_t position);

// Writes the entries as an index file, record i made for position i.
void write_test_index(const std::string& path, const std::vector<TestEntry>& entries);

bool file_exists(const std::string& path);

// The records of an index file in file order.
std::vector<IndexRecord> read_test_index(const std::string& path);

// The order of an index as "conference number(depth)" items joined by
// spaces, for example "A 10(0) A 11(1)".
std::string describe_index(const std::string& path);

}  // namespace zev
