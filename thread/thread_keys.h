// The few values per record that decide the thread order, gathered in one
// sequential pass over an index file.
#pragma once

#include <cstdint>
#include <vector>

#include "index/log_scanner.h"
#include "platform/binary_file.h"
#include "thread/conference_groups.h"

namespace zev {

// Keys of the records of an index, by position of the record in the file.
struct ThreadKeys {
  std::vector<uint32_t> group;     // conference group, numbered in order of first record
  std::vector<uint16_t> number;    // compared as unsigned 16-bit
  std::vector<uint16_t> reply_to;  // compared with number by 16-bit equality
  uint32_t group_count = 0;

  uint32_t size() const { return static_cast<uint32_t>(number.size()); }
};

// Reads the first count records of index from its start in large blocks and
// fills keys. False when a read fails or comes up short.
bool read_thread_keys(BinaryFile& index, uint32_t count, ThreadKeys& keys);

// Gathers the keys of the records as the scan writes them, so that
// threading need not read the index for them again.
class ThreadKeyCollector : public RecordSink {
 public:
  void records_written(const unsigned char* records, size_t count) override;
  // The keys of every record heard so far, in order.
  ThreadKeys& keys() { return keys_; }

 private:
  ConferenceGroups groups_;
  ThreadKeys keys_;
};

}  // namespace zev
