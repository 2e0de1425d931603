#include "thread/thread_keys.h"

#include <algorithm>

#include "index/index_record.h"
#include "index/record_layout.h"
#include "thread/conference_groups.h"

namespace zev {

namespace {
constexpr uint32_t kBlockRecords = 4096;  // about 1 MiB per read
}  // namespace

bool read_thread_keys(BinaryFile& index, uint32_t count, ThreadKeys& keys) {
  keys.group.resize(count);
  keys.number.resize(count);
  keys.reply_to.resize(count);
  if (!index.seek(0)) return false;
  std::vector<unsigned char> block(static_cast<size_t>(std::min(count, kBlockRecords)) * kRecordSize);
  ConferenceGroups groups;
  for (uint32_t first = 0; first < count;) {
    const uint32_t n = std::min(kBlockRecords, count - first);
    if (!index.read_exact(block.data(), static_cast<size_t>(n) * kRecordSize)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      const unsigned char* record = block.data() + static_cast<size_t>(i) * kRecordSize;
      keys.group[first + i] = groups.group_of(record + record_layout::kConference);
      keys.number[first + i] = record_layout::read_u16(record + record_layout::kNumber);
      keys.reply_to[first + i] = record_layout::read_u16(record + record_layout::kReplyTo);
    }
    first += n;
  }
  keys.group_count = groups.count();
  return true;
}

}  // namespace zev
