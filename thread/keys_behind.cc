#include "thread/keys_behind.h"

#include <cstring>
#include <system_error>
#include <utility>

#include "platform/chunk_reader.h"
#include "platform/thread_start.h"

namespace zev {

namespace {
// Keys a batch holds (about 270 KiB): each hand-over may wake the thread,
// which on a virtual machine interrupts another processor.
constexpr size_t kKeysPerBatch = 8192;
// Batches at most, filled or being filled.
constexpr size_t kMostBatches = 4;
}  // namespace

std::unique_ptr<KeysBehind::Batch> KeysBehind::new_batch() {
  auto batch = std::make_unique<Batch>();
  batch->keys.reset(new RecordKeys[kKeysPerBatch]);
  return batch;
}

KeysBehind::KeysBehind(RecordKeySink& sink)
    : sink_(sink), filling_(new_batch()), behind_(usable_cpu_count() > 1) {}

KeysBehind::~KeysBehind() {
  finish();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void KeysBehind::record_keys(const unsigned char* conference, uint16_t number, uint16_t reply_to) {
  if (behind_ && filling_->size == kKeysPerBatch) hand_over();
  // Also when hand_over found no thread to be had: it passed on the keys
  // before this one, and kept here it would follow the ones after it.
  if (!behind_) {
    sink_.record_keys(conference, number, reply_to);
    return;
  }
  RecordKeys& key = filling_->keys[filling_->size++];
  std::memcpy(key.conference, conference, sizeof key.conference);
  key.number = number;
  key.reply_to = reply_to;
}

LaterKeys KeysBehind::take_later_keys(size_t n) {
  if (!behind_ || n > kKeysPerBatch) return {};
  if (kKeysPerBatch - filling_->size < n) hand_over();
  if (!behind_) return {};  // no thread could be had
  LaterKeys room{filling_->keys.get() + filling_->size, n, filling_.get()};
  filling_->size += n;
  std::lock_guard<std::mutex> lock(mutex_);
  ++filling_->unfilled;
  return room;
}

void KeysBehind::later_keys_filled(const LaterKeys& room) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (--static_cast<Batch*>(room.batch)->unfilled == 0) changed_.notify_all();
}

void KeysBehind::pass(const Batch& batch) {
  for (size_t i = 0; i < batch.size; ++i) {
    sink_.record_keys(batch.keys[i].conference, batch.keys[i].number, batch.keys[i].reply_to);
  }
}

// Gives the thread the batch just filled and takes a free one, waiting for
// one when all are in use.
void KeysBehind::hand_over() {
  if (!thread_.joinable()) {
    try {
      thread_ = start_thread([this] { run(); });
    } catch (const std::system_error&) {
      // The system refuses a thread: the caller passes them on, once the
      // rooms taken are filled.
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return filling_->unfilled == 0; });
      lock.unlock();
      behind_ = false;
      pass(*filling_);
      filling_->size = 0;
      return;
    }
  }
  std::unique_ptr<Batch> fresh;
  if (made_ < kMostBatches) {
    fresh = new_batch();
    ++made_;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(filling_));
    if (!fresh) {
      changed_.wait(lock, [&] { return !free_.empty(); });
      fresh = std::move(free_.back());
      free_.pop_back();
    }
  }
  changed_.notify_all();
  filling_ = std::move(fresh);
}

void KeysBehind::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !waiting_.empty() || stopping_; });
    if (waiting_.empty()) return;
    std::unique_ptr<Batch> batch = std::move(waiting_.front());
    waiting_.pop_front();
    working_ = true;
    changed_.wait(lock, [&] { return batch->unfilled == 0; });
    lock.unlock();
    pass(*batch);
    batch->size = 0;
    lock.lock();
    working_ = false;
    free_.push_back(std::move(batch));
    changed_.notify_all();
  }
}

void KeysBehind::finish() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && !working_ && filling_->unfilled == 0; });
  }
  // The last keys, after every batch before them.
  pass(*filling_);
  filling_->size = 0;
}

}  // namespace zev
