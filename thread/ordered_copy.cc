#include "thread/ordered_copy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "index/index_record.h"
#include "index/record_layout.h"

namespace zev {

namespace {

constexpr uint32_t kReadRecords = 4096;  // about 1 MiB per read of the index

// Hands data to the file in pieces the size of its buffer, so that no
// second copy of a large buffer builds up there.
bool write_pieces(BinaryFile& file, const unsigned char* data, size_t size) {
  constexpr size_t kPiece = 1 << 16;
  for (size_t at = 0; at < size; at += kPiece) {
    if (!file.write(data + at, std::min(kPiece, size - at))) return false;
  }
  return true;
}

// First pass: reads the index in order and appends each record, its depth
// set, to the stretch of the output that holds its place. Notes for every
// stretch where each arriving record belongs inside it.
class Spreader {
 public:
  Spreader(BinaryFile& tree, uint32_t total, uint32_t stretch, uint32_t spread_bytes)
      : tree_(tree), stretch_(stretch), stretches_((total + stretch - 1) / stretch),
        per_buffer_(std::clamp<uint32_t>(static_cast<uint32_t>(spread_bytes / kRecordSize / stretches_), 1, stretch)),
        buffers_(static_cast<size_t>(stretches_) * per_buffer_ * kRecordSize), filled_(stretches_, 0),
        written_(stretches_, 0), arrival_(total) {}

  bool put(const unsigned char* record, uint32_t place, uint16_t depth) {
    const uint32_t s = place / stretch_;
    arrival_[static_cast<size_t>(s) * stretch_ + written_[s] + filled_[s]] = static_cast<uint16_t>(place % stretch_);
    unsigned char* to = buffer(s) + static_cast<size_t>(filled_[s]) * kRecordSize;
    std::memcpy(to, record, kRecordSize);
    record_layout::write_u16(to + record_layout::kDepth, depth);
    return ++filled_[s] < per_buffer_ || flush(s);
  }

  bool flush_all() {
    for (uint32_t s = 0; s < stretches_; ++s) {
      if (!flush(s)) return false;
    }
    return true;
  }

  // By stretch, in order of arrival: the place inside the stretch.
  const std::vector<uint16_t>& arrival() const { return arrival_; }

 private:
  unsigned char* buffer(uint32_t s) { return buffers_.data() + static_cast<size_t>(s) * per_buffer_ * kRecordSize; }

  bool flush(uint32_t s) {
    if (filled_[s] == 0) return true;
    const uint64_t at = (static_cast<uint64_t>(s) * stretch_ + written_[s]) * kRecordSize;
    if (!tree_.seek(at) || !write_pieces(tree_, buffer(s), static_cast<size_t>(filled_[s]) * kRecordSize)) return false;
    written_[s] += filled_[s];
    filled_[s] = 0;
    return true;
  }

  BinaryFile& tree_;
  const uint32_t stretch_;
  const uint32_t stretches_;
  const uint32_t per_buffer_;
  std::vector<unsigned char> buffers_;
  std::vector<uint32_t> filled_;
  std::vector<uint32_t> written_;
  std::vector<uint16_t> arrival_;
};

bool spread(BinaryFile& index, Spreader& spreader, const std::vector<uint32_t>& place_of,
            const std::vector<uint16_t>& depth) {
  const uint32_t total = static_cast<uint32_t>(place_of.size());
  std::vector<unsigned char> block(static_cast<size_t>(std::min(total, kReadRecords)) * kRecordSize);
  if (!index.seek(0)) return false;
  for (uint32_t first = 0; first < total;) {
    const uint32_t n = std::min(kReadRecords, total - first);
    if (!index.read_exact(block.data(), static_cast<size_t>(n) * kRecordSize)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t place = place_of[first + i];
      if (!spreader.put(block.data() + static_cast<size_t>(i) * kRecordSize, place, depth[place])) return false;
    }
    first += n;
  }
  return spreader.flush_all();
}

// Second pass: reads each stretch back and writes it again in order.
bool settle(BinaryFile& tree, uint32_t total, uint32_t stretch, const std::vector<uint16_t>& arrival) {
  std::vector<unsigned char> in(static_cast<size_t>(std::min(total, stretch)) * kRecordSize);
  std::vector<unsigned char> out(in.size());
  for (uint32_t first = 0; first < total; first += stretch) {
    const uint32_t n = std::min(stretch, total - first);
    const size_t bytes = static_cast<size_t>(n) * kRecordSize;
    if (!tree.seek(static_cast<uint64_t>(first) * kRecordSize) || !tree.read_exact(in.data(), bytes)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      std::memcpy(out.data() + static_cast<size_t>(arrival[first + static_cast<size_t>(i)]) * kRecordSize,
                  in.data() + static_cast<size_t>(i) * kRecordSize, kRecordSize);
    }
    if (!tree.seek(static_cast<uint64_t>(first) * kRecordSize) || !write_pieces(tree, out.data(), bytes)) return false;
  }
  return tree.seek(static_cast<uint64_t>(total) * kRecordSize);
}

}  // namespace

bool copy_in_order(BinaryFile& index, BinaryFile& tree, ThreadOrder order, const CopyPlan& plan) {
  const uint32_t total = static_cast<uint32_t>(order.position.size());
  if (total == 0) return true;
  const uint32_t stretch = std::clamp<uint32_t>(plan.stretch_records, 1, 1u << 16);
  std::vector<uint32_t> place_of(total);
  for (uint32_t k = 0; k < total; ++k) place_of[order.position[k]] = k;
  order.position = {};
  Spreader spreader(tree, total, stretch, plan.spread_bytes);
  if (!spread(index, spreader, place_of, order.depth)) return false;
  place_of = {};
  order.depth = {};
  return settle(tree, total, stretch, spreader.arrival());
}

}  // namespace zev
