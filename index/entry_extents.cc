#include "index/entry_extents.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/temp_file.h"

namespace zev {

namespace {
constexpr uint32_t kExtentsPerBlock = 8192;  // 64 KiB read at a time
}  // namespace

bool EntryExtentFile::create() {
  const std::string path = create_private_file(file_, "zev_temp.", ".ends");
  if (path.empty()) {
    failed_ = true;
    return false;
  }
  // Open, it stays usable without its name.
  if (std::remove(path.c_str()) != 0) {
    file_.close();
    std::remove(path.c_str());
    failed_ = true;
    return false;
  }
  created_ = true;
  return true;
}

void EntryExtentFile::entry_ended(uint32_t offset, uint64_t text_end) {
  if (!created_ || failed_ || finished_) {
    failed_ = true;
    return;
  }
  // Entries come in log order, each with at least its header line: a
  // report out of that order would make every position found wrong.
  if (text_end <= offset || (count_ > 0 && offset <= last_offset_) || count_ == UINT32_MAX) {
    failed_ = true;
    return;
  }
  if (count_ % kStride == 0) stride_offsets_.push_back(offset);
  const EntryExtent extent{offset, static_cast<uint32_t>(text_end - 1)};
  if (!file_.write(&extent, sizeof extent)) failed_ = true;
  last_offset_ = offset;
  ++count_;
}

bool EntryExtentFile::finish() {
  if (created_ && !finished_ && !file_.flush()) failed_ = true;
  finished_ = true;
  return !failed_;
}

uint32_t EntryExtentFile::log_position(uint32_t offset, uint16_t seq) const {
  // Offsets grow in log order, so the entry lies in the last stride that
  // begins at or before it, at seq within that stride.
  auto after = std::upper_bound(stride_offsets_.begin(), stride_offsets_.end(), offset);
  if (after == stride_offsets_.begin()) return kNoPosition;
  const uint64_t position = uint64_t{static_cast<uint32_t>(after - stride_offsets_.begin() - 1)} * kStride + seq;
  return position < count_ ? static_cast<uint32_t>(position) : kNoPosition;
}

std::span<const EntryExtent> EntryExtentFile::Reader::next_block() {
  if (!file_.usable()) failed_ = true;
  if (failed_ || next_ >= file_.count_) return {};
  const uint32_t n = std::min(kExtentsPerBlock, file_.count_ - next_);
  block_.resize(n);
  if (!file_.file_.read_exact_at(uint64_t{next_} * sizeof(EntryExtent), block_.data(), n * sizeof(EntryExtent))) {
    failed_ = true;
    return {};
  }
  next_ += n;
  return block_;
}

}  // namespace zev
