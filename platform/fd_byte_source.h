// Input bytes from a file descriptor (the terminal or a pipe), read in
// chunks and handed out one at a time, with a timeout on each wait.
#pragma once

#include <cstddef>

#include "platform/byte_source.h"

namespace zev {

class FdByteSource : public ByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}

  // Gives the next byte; waits with poll() and survives signals (EINTR).
  // End of input and read errors give `end`, from then on for good. While
  // waiting, something to read on the wake descriptor gives `wake`; its
  // bytes are read and dropped (what happened is for its owner to say).
  Status read_byte(unsigned char& byte, int timeout_ms) override;

  // Also waits on fd (-1: none), the non-blocking read end of a pipe that
  // terminal events are written to.
  void set_wake_fd(int fd) { wake_fd_ = fd; }

  // Forgets bytes already read from the descriptor but not handed out.
  void discard_buffered() { pos_ = len_ = 0; }

 private:
  enum class Ready { input, wake, timeout };
  Ready wait_readable(int timeout_ms);

  int fd_;
  int wake_fd_ = -1;
  unsigned char buffer_[256];
  size_t pos_ = 0;
  size_t len_ = 0;
  bool ended_ = false;
};

}  // namespace zev
