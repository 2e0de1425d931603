// Appends to a file from a thread of its own, so that the writing thread
// only copies its bytes into a buffer: the system's writes of the buffers
// filled (a few wait at most) overlap with the filling of the next. On a
// single CPU nothing would overlap, and the caller's thread writes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/binary_file.h"

namespace zev {

class WriteBehind {
 public:
  // Hears each run of bytes once it is written, in order; on the writer's
  // thread, or in finish() on the caller's.
  using Written = std::function<void(const char* data, size_t n)>;

  // Appends to file at its position. file must stay open, and be left alone
  // by everyone else, until finish() has returned. With piece_bytes, each
  // buffer is written and heard piece by piece (the last may be shorter), so
  // that the bytes heard are still in the processor's cache from the write;
  // 0 writes and hears a buffer at once.
  explicit WriteBehind(BinaryFile& file, size_t buffer_bytes = size_t{1} << 20, Written written = nullptr,
                       size_t piece_bytes = 0);
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Takes n bytes to append; false once any earlier write has failed.
  bool write(const void* data, size_t n);
  // Room for the next n bytes to append (at most the buffer's size), which
  // the caller fills in place before its next call; nullptr once any earlier
  // write has failed. Saves a copy when the bytes are made one by one.
  char* append_in_place(size_t n);
  // Room for the next n bytes to append (at most the buffer's size), which
  // another thread fills: the buffer goes to the file once every room taken
  // so from it is marked filled with filled(fill). nullptr once any earlier
  // write has failed; the room must be marked filled all the same before
  // finish().
  struct LaterFill {
    void* buffer = nullptr;
  };
  char* append_later(size_t n, LaterFill& fill);
  // Marks the room append_later gave as filled; from any thread.
  void filled(const LaterFill& fill);
  // Bytes the next append_in_place or append_later can take without a new
  // buffer.
  size_t room_left() const { return capacity_ - filled_; }
  // Waits until everything taken is handed to file, and gives back the
  // disk space taken ahead of it; false when a write failed.
  bool finish();

 private:
  struct Buffer {
    explicit Buffer(size_t n) : bytes(new char[n]) {}
    std::unique_ptr<char[]> bytes;
    unsigned unfilled = 0;  // rooms given by append_later not yet filled; under mutex_
  };

  bool hand_over();
  bool write_out(const char* data, size_t n);
  bool write_and_hear(const char* data, size_t n);
  bool write_now();
  void wait_until_filled(std::unique_lock<std::mutex>& lock, const Buffer& buffer);
  void run();

  BinaryFile& file_;
  const size_t capacity_;
  Written written_;
  const size_t piece_;
  std::unique_ptr<Buffer> filling_;
  size_t filled_ = 0;
  size_t made_ = 1;  // buffers made so far, filling_ included

  struct Filled {
    std::unique_ptr<Buffer> buffer;
    size_t n = 0;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Filled> waiting_;                 // handed over, for the thread to write in order
  std::vector<std::unique_ptr<Buffer>> free_;  // written, to be filled again
  bool writing_ = false;                       // the thread is writing one it took
  std::atomic<bool> failed_{false};  // read without the lock by every write
  bool stopping_ = false;
  uint64_t reserved_ = 0;  // the file's space is taken up to here; by the writing thread
  bool behind_;         // a thread of its own writes
  std::thread thread_;  // started with the first full buffer
};

}  // namespace zev
