#include "thread/ordered_copy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "index/index_record.h"
#include "thread/record_fields.h"

namespace zev {

namespace {

// A wanted record: its position in the index, its place in the window.
struct Wanted {
  uint32_t position;
  uint32_t place;
};

// Sorts by position: two 16-bit counting passes for a large window.
void sort_by_position(std::vector<Wanted>& wanted, std::vector<Wanted>& scratch) {
  if (wanted.size() < 4096) {
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.position < b.position; });
    return;
  }
  scratch.resize(wanted.size());
  std::vector<uint32_t> start(65537);
  for (int shift : {0, 16}) {
    std::fill(start.begin(), start.end(), 0);
    for (const Wanted& w : wanted) ++start[((w.position >> shift) & 0xFFFF) + 1];
    for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (const Wanted& w : wanted) scratch[start[(w.position >> shift) & 0xFFFF]++] = w;
    wanted.swap(scratch);
  }
}

// Hands the window to the file in pieces the size of its buffer, so that no
// second copy of the window builds up there.
bool write_pieces(BinaryFile& tree, const unsigned char* data, size_t size) {
  constexpr size_t kPiece = 1 << 16;
  for (size_t at = 0; at < size; at += kPiece) {
    if (!tree.write(data + at, std::min(kPiece, size - at))) return false;
  }
  return true;
}

class WindowFiller {
 public:
  WindowFiller(BinaryFile& index, const ThreadOrder& order, const CopyWindow& window)
      : index_(index), order_(order), window_(window),
        run_(static_cast<size_t>(std::max<uint32_t>(window.run_records, 1)) * kRecordSize) {}

  // Fills out with the output records [first, first + count).
  bool fill(uint32_t first, uint32_t count, unsigned char* out) {
    wanted_.resize(count);
    for (uint32_t i = 0; i < count; ++i) wanted_[i] = {order_.position[first + i], i};
    sort_by_position(wanted_, scratch_);
    for (size_t i = 0; i < count;) {
      const size_t j = run_end(i);
      if (!copy_run(i, j, first, out)) return false;
      i = j;
    }
    return true;
  }

 private:
  // End of the run that starts at wanted_[i]: one read covers it.
  size_t run_end(size_t i) const {
    const uint64_t limit = std::max<uint32_t>(window_.run_records, 1);
    size_t j = i + 1;
    while (j < wanted_.size() && wanted_[j].position - wanted_[j - 1].position <= uint64_t{window_.max_gap} + 1 &&
           wanted_[j].position - wanted_[i].position < limit) {
      ++j;
    }
    return j;
  }

  bool copy_run(size_t i, size_t j, uint32_t first, unsigned char* out) {
    const uint32_t base = wanted_[i].position;
    const size_t span = static_cast<size_t>(wanted_[j - 1].position - base + 1) * kRecordSize;
    if (!index_.seek(static_cast<uint64_t>(base) * kRecordSize) || !index_.read_exact(run_.data(), span)) {
      return false;
    }
    for (size_t k = i; k < j; ++k) {
      unsigned char* record = out + static_cast<size_t>(wanted_[k].place) * kRecordSize;
      std::memcpy(record, run_.data() + static_cast<size_t>(wanted_[k].position - base) * kRecordSize, kRecordSize);
      write_u16(record + kDepthOffset, order_.depth[first + wanted_[k].place]);
    }
    return true;
  }

  BinaryFile& index_;
  const ThreadOrder& order_;
  const CopyWindow& window_;
  std::vector<unsigned char> run_;
  std::vector<Wanted> wanted_;
  std::vector<Wanted> scratch_;
};

}  // namespace

bool copy_in_order(BinaryFile& index, BinaryFile& tree, const ThreadOrder& order, const CopyWindow& window) {
  const uint32_t total = static_cast<uint32_t>(order.position.size());
  const uint32_t per_window = std::max<uint32_t>(std::min(window.window_records, total), 1);
  std::vector<unsigned char> out(static_cast<size_t>(per_window) * kRecordSize);
  WindowFiller filler(index, order, window);
  for (uint32_t first = 0; first < total; first += per_window) {
    const uint32_t count = std::min(per_window, total - first);
    if (!filler.fill(first, count, out.data())) return false;
    if (!write_pieces(tree, out.data(), static_cast<size_t>(count) * kRecordSize)) return false;
  }
  return true;
}

}  // namespace zev
