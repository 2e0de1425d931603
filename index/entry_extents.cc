#include "index/entry_extents.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/detached_removal.h"
#include "platform/temp_file.h"

namespace zev {

namespace {

constexpr uint32_t kExtentsPerBlock = 8192;  // 64 KiB read at a time

// Entries come in log order, each with at least its header line: a report
// out of that order would make every position found wrong.
bool follows(const EntryPositions& positions, uint32_t last_offset, uint32_t offset, uint64_t text_end) {
  return text_end > offset && (positions.count() == 0 || offset > last_offset) && positions.count() < UINT32_MAX;
}

}  // namespace

EntryExtentFile::~EntryExtentFile() { hand_last_close_to_holder(file_.descriptor()); }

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
  // The scan's thread reports every entry: a block at a time goes to the
  // file, not 8 bytes.
  pending_.reserve(kExtentsPerBlock);
  created_ = true;
  return true;
}

void EntryExtentFile::entry_ended(uint32_t offset, uint64_t text_end) {
  if (!created_ || failed_ || finished_) {
    failed_ = true;
    return;
  }
  if (!follows(positions_, last_offset_, offset, text_end)) {
    failed_ = true;
    return;
  }
  pending_.push_back(EntryExtent{offset, static_cast<uint32_t>(text_end - 1)});
  if (pending_.size() == kExtentsPerBlock) write_pending();
  last_offset_ = offset;
  positions_.add(offset);
}

void EntryExtentFile::write_pending() {
  if (pending_.empty()) return;
  if (!file_.write(pending_.data(), pending_.size() * sizeof(EntryExtent))) failed_ = true;
  pending_.clear();
}

bool EntryExtentFile::finish() {
  if (created_ && !finished_) {
    write_pending();
    if (!file_.flush()) failed_ = true;
  }
  finished_ = true;
  return !failed_;
}

uint32_t EntryPositions::log_position(uint32_t offset, uint16_t seq) const {
  // Offsets grow in log order, so the entry lies in the last stride that
  // begins at or before it, at seq within that stride.
  auto after = std::upper_bound(stride_offsets_.begin(), stride_offsets_.end(), offset);
  if (after == stride_offsets_.begin()) return kNoPosition;
  const uint64_t position = uint64_t{static_cast<uint32_t>(after - stride_offsets_.begin() - 1)} * kStride + seq;
  return position < count_ ? static_cast<uint32_t>(position) : kNoPosition;
}

std::span<const EntryExtent> EntryExtentFile::Reader::next_block() {
  if (!file_.usable()) failed_ = true;
  if (failed_ || next_ >= file_.count()) return {};
  const uint32_t n = std::min(kExtentsPerBlock, file_.count() - next_);
  block_.resize(n);
  if (!file_.file_.read_exact_at(uint64_t{next_} * sizeof(EntryExtent), block_.data(), n * sizeof(EntryExtent))) {
    failed_ = true;
    return {};
  }
  next_ += n;
  return block_;
}

void ExtentQueue::entry_ended(uint32_t offset, uint64_t text_end) {
  if (out_of_order_) return;
  if (!follows(positions_, last_offset_, offset, text_end)) {
    out_of_order_ = true;
    std::lock_guard lock(mutex_);
    failed_ = true;
    changed_.notify_all();
    return;
  }
  last_offset_ = offset;
  positions_.add(offset);
  filling_.push_back(EntryExtent{offset, static_cast<uint32_t>(text_end - 1)});
  if (filling_.size() == kExtentsPerBlock) hand_on();
}

void ExtentQueue::hand_on() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return waiting_.size() < kBlocksWaiting || abandoned_; });
  if (!abandoned_) waiting_.push_back(std::move(filling_));
  filling_ = {};
  filling_.reserve(kExtentsPerBlock);
  changed_.notify_all();
}

void ExtentQueue::close() {
  if (!filling_.empty()) hand_on();
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

std::span<const EntryExtent> ExtentQueue::next_block() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !waiting_.empty() || closed_ || failed_; });
  if (failed_ || waiting_.empty()) return {};
  taken_ = std::move(waiting_.front());
  waiting_.pop_front();
  changed_.notify_all();
  return taken_;
}

bool ExtentQueue::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void ExtentQueue::abandon() {
  std::lock_guard lock(mutex_);
  abandoned_ = true;
  waiting_.clear();
  changed_.notify_all();
}

}  // namespace zev
