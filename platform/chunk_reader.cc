#include "platform/chunk_reader.h"

#include "platform/thread_start.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/thread_start.h"

namespace zev {

namespace {

// Reads n bytes at position, fewer only at the end of the file; false on a
// read error.
bool read_at(int fd, char* data, size_t n, uint64_t position, size_t& got) {
  got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd, data + got, n - got, static_cast<off_t>(position + got));
    if (r > 0) {
      got += static_cast<size_t>(r);
    } else if (r == 0) {
      return true;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace

unsigned usable_cpu_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

ChunkReader::~ChunkReader() {
  stop();
  if (fd_ >= 0) ::close(fd_);
}

bool ChunkReader::start(const TextReader& file, const Plan& plan, Work work) {
  stop();
  if (fd_ >= 0) ::close(fd_);
  fd_ = file.is_open() ? ::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0) : -1;
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return false;
  size_ = static_cast<uint64_t>(st.st_size);
  chunk_bytes_ = std::max<size_t>(plan.chunk_bytes, 1);
  chunk_count_ = (size_ + chunk_bytes_ - 1) / chunk_bytes_;
  work_ = std::move(work);
  const unsigned workers = std::max(plan.workers, 1u);
  const unsigned slots = std::max(plan.slots == 0 ? workers + 3 : plan.slots, 3u);
  slots_ = std::vector<Slot>(slots);
  for (Slot& slot : slots_) {
    slot.bytes.slot = static_cast<unsigned>(&slot - slots_.data());
    slot.next_chunk = slot.bytes.slot;
  }
  direct_bytes_ = std::min<size_t>(chunk_bytes_, size_t{1} << 20);
  direct_.reset(new char[direct_bytes_ + kTextWindowSlack]());
  held_.clear();
  next_handout_ = 0;
  stopping_ = false;
  idle_ = 0;
  // Fewer workers than planned (the system may refuse threads) still read
  // every chunk; none at all reads the file directly.
  const unsigned wanted = static_cast<unsigned>(std::min<uint64_t>(workers, chunk_count_));
  each_.reset(new Worker[std::max(wanted, 1u)]);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = 0;
  }
  try {
    for (unsigned i = 0; i < wanted; ++i) workers_.push_back(start_thread([this, i] { run_worker(i); }));
  } catch (const std::system_error&) {
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = static_cast<unsigned>(workers_.size());
    for (unsigned i = 0; i < started_; ++i) each_[i].next = i;
  }
  for (unsigned i = 0; i < started_; ++i) each_[i].wake.notify_one();
  return chunk_count_ == 0 || !workers_.empty();
}

void ChunkReader::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  for (unsigned i = 0; i < workers_.size(); ++i) each_[i].wake.notify_all();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
  held_.clear();
  // The workers run every task given them before they end; with none ever
  // started there are none.
  std::unique_lock<std::mutex> lock(mutex_);
  while (run_asides(lock)) {
  }
}

// Runs the tasks waiting, the lock let go while each runs; false when there
// were none.
bool ChunkReader::run_asides(std::unique_lock<std::mutex>& lock) {
  if (asides_.empty()) return false;
  while (!asides_.empty()) {
    Aside aside = std::move(asides_.front());
    asides_.pop_front();
    lock.unlock();
    aside.task();
    lock.lock();
    // Its slot may be the one the next chunk is read into, which a worker
    // then waits for.
    Slot& slot = slots_[aside.slot];
    if (--slot.kept == 0 && slot.state == SlotState::free) wake_reader_of(slot);
  }
  return true;
}

void ChunkReader::run_aside(unsigned slot, std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++slots_[slot].kept;
  asides_.push_back(Aside{slot, std::move(task)});
  // A worker at work runs the tasks waiting once its chunk is done; only
  // with none at work is one woken, which costs this thread a system call
  // (and, on a virtual machine, an interrupt of another processor).
  if (idle_ < workers_.size()) return;
  for (unsigned i = 0; i < started_; ++i) {
    if (each_[i].idle) {
      each_[i].wake.notify_one();
      return;
    }
  }
}

// Wakes the worker that reads the next chunk into slot; under the lock.
void ChunkReader::wake_reader_of(const Slot& slot) {
  if (started_ == 0 || slot.next_chunk >= chunk_count_) return;
  each_[slot.next_chunk % started_].wake.notify_one();
}

void ChunkReader::run_worker(unsigned index) {
  std::unique_lock<std::mutex> lock(mutex_);
  Worker& me = each_[index];
  const uint64_t slots = slots_.size();
  for (;;) {
    if (run_asides(lock)) continue;
    // Past its last chunk a worker stays for the tasks still to come, until
    // the reader stops.
    ++idle_;
    me.idle = true;
    me.wake.wait(lock, [&] {
      if (stopping_ || !asides_.empty()) return true;
      if (index >= started_ || me.next >= chunk_count_) return false;
      const Slot& next = slots_[me.next % slots];
      return next.state == SlotState::free && next.kept == 0 && next.next_chunk == me.next;
    });
    me.idle = false;
    --idle_;
    if (!asides_.empty()) continue;
    if (stopping_) return;
    const uint64_t chunk = me.next;
    me.next += started_;
    Slot& slot = slots_[chunk % slots];
    slot.state = SlotState::reading;
    slot.chunk = chunk;
    slot.next_chunk = chunk + slots;
    lock.unlock();
    const bool ok = read_chunk(slot, chunk);
    if (ok) work_(slot.bytes);
    lock.lock();
    slot.failed = !ok;
    slot.state = SlotState::ready;
    if (chunk == awaited_) chunk_ready_.notify_one();
  }
}

// Reads the chunk and the byte before it into the slot.
bool ChunkReader::read_chunk(Slot& slot, uint64_t chunk) {
  const uint64_t origin = chunk * chunk_bytes_;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk_bytes_, size_ - origin));
  const size_t before = origin > 0 ? 1 : 0;
  size_t got = 0;
  // Made by the first worker to read into it: the pages of new memory are
  // touched on many threads at once, not all on the one that starts the reader.
  if (!slot.buffer) slot.buffer.reset(new char[1 + chunk_bytes_ + kTextWindowSlack]());
  if (!read_at(fd_, slot.buffer.get() + 1 - before, n + before, origin - before, got)) return false;
  slot.bytes.data = slot.buffer.get() + 1;
  slot.bytes.size = got > before ? got - before : 0;
  slot.bytes.origin = origin;
  slot.bytes.after_line_end = before == 0 || slot.buffer[0] == '\n';
  return true;
}

// Waits for the next chunk in order and holds it.
ChunkReader::Slot* ChunkReader::acquire(uint64_t chunk) {
  std::unique_lock<std::mutex> lock(mutex_);
  Slot& slot = slots_[chunk % slots_.size()];
  awaited_ = chunk;
  chunk_ready_.wait(lock, [&] { return slot.state == SlotState::ready && slot.chunk == chunk; });
  awaited_ = UINT64_MAX;
  ++next_handout_;
  return &slot;
}

void ChunkReader::release_older_than(uint64_t chunk) {
  size_t keep = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Slot* slot : held_) {
      if (slot->chunk < chunk) {
        slot->state = SlotState::free;
        // It lets its worker take up the next chunk, unless tasks still
        // keep it: the last of them wakes that worker.
        if (slot->kept == 0) wake_reader_of(*slot);
      } else {
        held_[keep++] = slot;
      }
    }
  }
  held_.resize(keep);
}

ReadStatus ChunkReader::read_directly(uint64_t position, uint64_t limit, TextWindow& window) {
  const size_t n = static_cast<size_t>(std::min<uint64_t>(direct_bytes_, limit - position));
  size_t got = 0;
  if (!read_at(fd_, direct_.get(), n, position, got)) return ReadStatus::error;
  if (got == 0) return ReadStatus::end;
  window = TextWindow{direct_.get(), got, position};
  return ReadStatus::ok;
}

ReadStatus ChunkReader::window_at(uint64_t position, TextWindow& window) {
  if (fd_ < 0) return ReadStatus::error;
  // Bytes beyond the size the file had at the start (it grew) are read as
  // they come; so is everything once the workers have stopped.
  if (position >= size_ || workers_.empty()) return read_directly(position, UINT64_MAX, window);
  const uint64_t chunk = position / chunk_bytes_;
  const uint64_t chunk_end = std::min<uint64_t>((chunk + 1) * chunk_bytes_, size_);
  if (chunk >= next_handout_) {
    // Forward: the chunk before stays held, since readers step back a line.
    while (next_handout_ <= chunk) {
      held_.push_back(acquire(next_handout_));
      release_older_than(chunk == 0 ? 0 : chunk - 1);
    }
  }
  for (Slot* slot : held_) {
    if (slot->chunk != chunk) continue;
    if (slot->failed || position - slot->bytes.origin >= slot->bytes.size) break;
    window = TextWindow{slot->bytes.data, slot->bytes.size, slot->bytes.origin};
    return ReadStatus::ok;
  }
  // A chunk passed already, one whose read failed (read again, so that the
  // error is the one the system reports now), or a file that shrank.
  return read_directly(position, chunk_end, window);
}

const ChunkBytes* ChunkReader::held_chunk(uint64_t position) const {
  for (const Slot* slot : held_) {
    if (!slot->failed && position >= slot->bytes.origin && position - slot->bytes.origin < slot->bytes.size) {
      return &slot->bytes;
    }
  }
  return nullptr;
}

}  // namespace zev
