/*
 * Reduces index records to packed number and reply_to words grouped by conference, either read
 * back from the index or heard during the scan. Both ways end in ThreadKeys::add, which numbers
 * positions by call order, so records must arrive in file order.
 */
#include "thread/thread_keys.h"

#include <algorithm>

#include "index/index_record.h"
#include "index/record_layout.h"
#include "thread/conference_groups.h"

namespace zev {

namespace {
constexpr uint32_t kBlockRecords = 4096;  // about 1 MiB per read

// Appends the keys of the count records at records.
void add_keys(const unsigned char* records, size_t count, ConferenceGroups& groups, ThreadKeys& keys) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* record = records + i * kRecordSize;
    keys.add(groups.group_of(record + record_layout::kConference), record_layout::read_u16(record + record_layout::kNumber),
             record_layout::read_u16(record + record_layout::kReplyTo));
  }
}

}  // namespace

void ThreadKeyCollector::records_written(const unsigned char* records, size_t count) {
  add_keys(records, count, groups_, keys_);
}

void ThreadKeyCollector::record_keys(const unsigned char* conference, uint16_t number, uint16_t reply_to) {
  // Takes the next position just as records_written does, so a record heard both ways would count
  // twice.
  keys_.add(groups_.group_of(conference), number, reply_to);
}

bool read_thread_keys(BinaryFile& index, uint32_t count, ThreadKeys& keys) {
  keys = ThreadKeys{};
  if (!index.seek(0)) return false;
  std::vector<unsigned char> block(static_cast<size_t>(std::min(count, kBlockRecords)) * kRecordSize);
  // Kept across blocks so that a conference met again in a later block keeps its group number.
  ConferenceGroups groups;
  for (uint32_t first = 0; first < count;) {
    // The last block may be short: 9000 records are read as 4096, 4096 and 808.
    const uint32_t n = std::min(kBlockRecords, count - first);
    // On failure keys still holds the records of the blocks before.
    if (!index.read_exact(block.data(), static_cast<size_t>(n) * kRecordSize)) return false;
    add_keys(block.data(), n, groups, keys);
    first += n;
  }
  return true;
}

}  // namespace zev
