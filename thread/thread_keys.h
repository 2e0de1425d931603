// The few values per record that decide the thread order, gathered group
// by group in one sequential pass over an index file, or as the scan
// writes the records.
#pragma once

#include <cstdint>
#include <vector>

#include "index/log_scanner.h"
#include "platform/binary_file.h"
#include "thread/conference_groups.h"

namespace zev {

// number and reply_to of one record in one word.
inline uint32_t reply_key(uint16_t number, uint16_t reply_to) { return uint32_t{reply_to} << 16 | number; }
inline uint16_t number_of(uint32_t key) { return static_cast<uint16_t>(key); }
inline uint16_t reply_to_of(uint32_t key) { return static_cast<uint16_t>(key >> 16); }

// The records of one conference group in file order.
struct GroupKeys {
  std::vector<uint32_t> position;  // of the record in the file
  std::vector<uint32_t> key;       // its reply_key

  uint32_t size() const { return static_cast<uint32_t>(position.size()); }
};

// Keys of the records of an index, grouped by conference: groups numbered
// in order of first record.
struct ThreadKeys {
  std::vector<GroupKeys> groups;
  uint32_t records = 0;

  uint32_t size() const { return records; }
  // Appends the record at the next position to group g (at most one past the last group).
  void add(uint32_t g, uint16_t number, uint16_t reply_to) {
    if (g == groups.size()) groups.emplace_back();
    groups[g].position.push_back(records++);
    groups[g].key.push_back(reply_key(number, reply_to));
  }
};

// Reads the first count records of index from its start in large blocks and
// fills keys. False when a read fails or comes up short.
bool read_thread_keys(BinaryFile& index, uint32_t count, ThreadKeys& keys);

// Gathers the keys of the records as the scan writes them, so that
// threading need not read the index for them again: heard as records, or as
// their keys alone.
class ThreadKeyCollector : public RecordSink, public RecordKeySink {
 public:
  void records_written(const unsigned char* records, size_t count) override;
  void record_keys(const unsigned char* conference, uint16_t number, uint16_t reply_to) override;
  // The keys of every record heard so far, in order.
  ThreadKeys& keys() { return keys_; }

 private:
  ConferenceGroups groups_;
  ThreadKeys keys_;
};

}  // namespace zev
