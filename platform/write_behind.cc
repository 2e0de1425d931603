#include "platform/write_behind.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/chunk_reader.h"
#include "platform/thread_start.h"

namespace zev {

WriteBehind::WriteBehind(BinaryFile& file, size_t buffer_bytes, Written written, size_t piece_bytes)
    : file_(file), capacity_(std::max<size_t>(buffer_bytes, 1)), written_(std::move(written)),
      piece_(piece_bytes == 0 ? capacity_ : piece_bytes), filling_(new Buffer(capacity_)),
      behind_(usable_cpu_count() > 1) {}

WriteBehind::~WriteBehind() {
  finish();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool WriteBehind::write(const void* data, size_t n) {
  const char* bytes = static_cast<const char*>(data);
  while (n > 0) {
    const size_t take = std::min(n, capacity_ - filled_);
    std::memcpy(filling_->bytes.get() + filled_, bytes, take);
    filled_ += take;
    bytes += take;
    n -= take;
    if (filled_ == capacity_ && !hand_over()) return false;
  }
  return !failed_.load(std::memory_order_relaxed);
}

char* WriteBehind::append_in_place(size_t n) {
  if (n > capacity_ - filled_ && !hand_over()) return nullptr;
  if (failed_.load(std::memory_order_relaxed)) return nullptr;
  char* at = filling_->bytes.get() + filled_;
  filled_ += n;
  return at;
}

char* WriteBehind::append_later(size_t n, LaterFill& fill) {
  char* at = append_in_place(n);
  fill.buffer = nullptr;
  if (at == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  ++filling_->unfilled;
  fill.buffer = filling_.get();
  return at;
}

void WriteBehind::filled(const LaterFill& fill) {
  if (fill.buffer == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (--static_cast<Buffer*>(fill.buffer)->unfilled == 0) changed_.notify_all();
}

// Waits until the rooms taken from buffer by append_later are filled.
void WriteBehind::wait_until_filled(std::unique_lock<std::mutex>& lock, const Buffer& buffer) {
  changed_.wait(lock, [&] { return buffer.unfilled == 0; });
}

// Buffers at most, filled or being filled: the system's writes of the index
// come in bursts, and a few buffers waiting keep the filling thread going.
constexpr size_t kMostBuffers = 4;

// Gives the thread the buffer just filled and takes a free one, waiting for
// one when all are in use.
bool WriteBehind::hand_over() {
  if (!behind_) return write_now();
  if (!thread_.joinable()) {
    try {
      thread_ = start_thread([this] { run(); });
    } catch (const std::system_error&) {
      behind_ = false;  // the system refuses a thread: the caller writes
      return write_now();
    }
  }
  std::unique_ptr<Buffer> fresh;
  if (made_ < kMostBuffers) {
    fresh.reset(new Buffer(capacity_));
    ++made_;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (fresh) free_.push_back(std::move(fresh));
  changed_.wait(lock, [&] { return !free_.empty() || failed_; });
  if (failed_) return false;
  waiting_.push_back(Filled{std::move(filling_), filled_});
  filling_ = std::move(free_.back());
  free_.pop_back();
  filled_ = 0;
  changed_.notify_all();
  return true;
}

void WriteBehind::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !waiting_.empty() || stopping_; });
    if (waiting_.empty()) return;
    Filled next = std::move(waiting_.front());
    waiting_.pop_front();
    writing_ = true;
    wait_until_filled(lock, *next.buffer);
    const bool skip = failed_;  // after a failed write nothing more is written
    lock.unlock();
    const bool ok = skip || write_and_hear(next.buffer->bytes.get(), next.n);
    lock.lock();
    if (!ok) failed_ = true;
    free_.push_back(std::move(next.buffer));
    writing_ = false;
    changed_.notify_all();
  }
}

// Disk space taken ahead of the writes at a time. Found block by block as
// each write came (delayed allocation), it cost a quarter of the writing
// thread's time; more than this would be held to no use on a disk that
// fills up.
constexpr uint64_t kReserveStep = uint64_t{64} << 20;

// Hands n bytes to the file, its space taken ahead first where the system
// can; where it cannot, the write finds it as before.
bool WriteBehind::write_out(const char* data, size_t n) {
  const uint64_t end = file_.tell() + n;
  if (end > reserved_) {
    const uint64_t from = std::max(reserved_, file_.tell());
    reserved_ = end + kReserveStep;
    file_.reserve(reserved_, from);
  }
  return file_.write(data, n) && file_.flush();
}

// The system takes a write that ends on a page of its cache far faster
// than one that ends inside a page, which the next write must fill again
// (a 311 MB file in 65,024-byte writes: 0.14 s, in 65,536-byte ones 0.08 s).
constexpr uint64_t kCachePageBytes = 4096;

// Writes n bytes piece by piece, each heard once all its bytes are written:
// a piece's bytes past its last page boundary go out with the next piece,
// the buffer's last ones with the piece that ends it.
bool WriteBehind::write_and_hear(const char* data, size_t n) {
  size_t sent = 0;
  size_t heard = 0;
  for (size_t at = 0; at < n; at += piece_) {
    const size_t end = std::min(piece_, n - at) + at;
    size_t upto = end;
    if (end < n) {
      const size_t past_page = static_cast<size_t>((file_.tell() + (end - sent)) % kCachePageBytes);
      upto = end - sent > past_page ? end - past_page : sent;
    }
    if (upto > sent && !write_out(data + sent, upto - sent)) return false;
    sent = upto;
    for (size_t next; written_ && heard < n && (next = std::min(piece_, n - heard) + heard) <= sent; heard = next) {
      written_(data + heard, next - heard);
    }
  }
  return true;
}

// Writes the filled buffer on the caller's thread.
bool WriteBehind::write_now() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_until_filled(lock, *filling_);
  }
  const size_t n = filled_;
  filled_ = 0;
  const bool ok = write_and_hear(filling_->bytes.get(), n);
  if (!ok) failed_ = true;
  return ok;
}

bool WriteBehind::finish() {
  bool ok;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && !writing_; });
    ok = !failed_;
  }
  if (ok) ok = filled_ == 0 || write_now();
  // On a failed end too: the index a failed run leaves stays on disk, and
  // would keep the space taken ahead of it.
  if (reserved_ > 0) file_.give_back_space_past_end();
  reserved_ = 0;
  return ok;
}

}  // namespace zev
