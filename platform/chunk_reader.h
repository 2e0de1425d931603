// Reads a file ahead in fixed-size chunks on worker threads with pread, lets
// each worker run the caller's work on its chunk, and hands the chunks to
// one reading thread in file order, as the feed of a TextReader. A fixed
// number of chunk slots is reused, so memory stays bounded whatever the
// file's size, and a read error stays a reported error. The chunks are
// dealt to the workers in turn and each slot takes its chunks in turn, so
// that with twice as many slots as workers each worker fills the same two
// slots again and again: their bytes and the work's tables stay in its
// core's caches (a 1 GiB scan took about 10 % less than with any worker
// taking the next chunk into the next free slot).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/text_file.h"

namespace zev {

// CPUs this process may run on (its affinity mask), at least 1.
unsigned usable_cpu_count();

// A chunk as its worker sees it.
struct ChunkBytes {
  unsigned slot = 0;           // which of the reused slots holds it
  const char* data = nullptr;  // its bytes, readable kTextWindowSlack bytes on
  size_t size = 0;
  uint64_t origin = 0;         // file position of data[0]
  bool after_line_end = true;  // the file's first chunk, or the byte before it is a line end
};

class ChunkReader : public TextFeed {
 public:
  struct Plan {
    size_t chunk_bytes = size_t{1} << 20;  // at least 1
    unsigned workers = 1;                  // at least 1
    unsigned slots = 0;                    // chunks in flight; 0 for workers + 3, at least 3
  };
  // Runs on a worker thread, once per chunk that was read without error.
  using Work = std::function<void(const ChunkBytes&)>;

  ChunkReader() = default;
  ~ChunkReader() override;
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  // Starts reading the file that file has open, from its start, up to the
  // size it has now. False when its descriptor cannot be shared.
  bool start(const TextReader& file, const Plan& plan, Work work);
  // Number of slots, so that the caller can keep one result per slot.
  unsigned slot_count() const { return static_cast<unsigned>(slots_.size()); }
  // Stops the workers, once every task given to run_aside has run; the
  // reader gives no more windows of chunks.
  void stop();

  // Has a worker run task, between chunks, with the slot's chunk (and what
  // the work made of it) kept until task has run: the slot is not read
  // into again before. The reading thread hands on work this way that
  // needs what a worker made but not the reading thread's order.
  void run_aside(unsigned slot, std::function<void()> task);

  // The window holding position: a chunk read ahead when position lies in
  // one the reading thread may still use, else bytes read there directly.
  ReadStatus window_at(uint64_t position, TextWindow& window) override;

  // The chunk holding position among those handed out and still held,
  // worked on without error; nullptr when there is none.
  const ChunkBytes* held_chunk(uint64_t position) const;

 private:
  enum class SlotState { free, reading, ready };
  struct Slot {
    std::unique_ptr<char[]> buffer;  // one byte before the chunk, the chunk, the slack
    ChunkBytes bytes;
    SlotState state = SlotState::free;
    uint64_t chunk = 0;
    bool failed = false;
    unsigned kept = 0;  // tasks given to run_aside for it that have not run
    uint64_t next_chunk = 0;  // the chunk read into it next: slots take chunks in turn
  };
  struct Aside {
    unsigned slot;
    std::function<void()> task;
  };

  void run_worker(unsigned index);
  void wake_reader_of(const Slot& slot);
  bool run_asides(std::unique_lock<std::mutex>& lock);
  bool read_chunk(Slot& slot, uint64_t chunk);
  Slot* acquire(uint64_t chunk);
  void release_older_than(uint64_t chunk);
  ReadStatus read_directly(uint64_t position, uint64_t limit, TextWindow& window);

  int fd_ = -1;
  uint64_t size_ = 0;
  size_t chunk_bytes_ = 0;
  uint64_t chunk_count_ = 0;
  Work work_;
  std::vector<Slot> slots_;
  std::vector<std::thread> workers_;

  std::mutex mutex_;
  struct Worker {
    std::condition_variable wake;
    uint64_t next = 0;  // the next chunk it reads
    bool idle = false;
  };
  std::unique_ptr<Worker[]> each_;
  unsigned started_ = 0;  // workers that read chunks, once all are started
  std::condition_variable chunk_ready_;  // the reading thread waits here
  uint64_t awaited_ = UINT64_MAX;        // the chunk the reading thread waits for
  bool stopping_ = false;
  std::deque<Aside> asides_;  // given to run_aside, not yet taken up
  unsigned idle_ = 0;         // workers waiting for a slot or a task

  // The reading thread's own state.
  std::vector<Slot*> held_;   // handed out, oldest first; at most two
  uint64_t next_handout_ = 0;  // chunks before it are handed out (or passed)
  std::unique_ptr<char[]> direct_;
  size_t direct_bytes_ = 0;
};

}  // namespace zev
