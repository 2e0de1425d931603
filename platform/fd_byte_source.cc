/*
 * Serves a descriptor's bytes one at a time out of a buffer that read() fills in chunks.
 * read_byte() waits in poll() only once pos_ has caught up with len_, so buffered bytes come
 * before a wake, a timeout or the end. A wake also wins over input that is ready at the same
 * moment.
 */
#include "platform/fd_byte_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace zev {

// Whether the input has something to read (a byte, end or an error), the
// wake descriptor has, or the time ran out.
FdByteSource::Ready FdByteSource::wait_readable(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  // Fixed before the loop, so that after a signal poll() goes on with the time left and not the
  // full timeout.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int wait = -1;
    if (timeout_ms >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd p[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    // With no wake descriptor only the first entry is polled, and p[1].revents keeps its initial
    // 0.
    int n = poll(p, wake_fd_ >= 0 ? 2 : 1, wait);
    if (n > 0 && (p[1].revents & POLLIN) != 0) {
      unsigned char drop[64];
      while (read(wake_fd_, drop, sizeof drop) > 0) {
      }
      return Ready::wake;
    }
    if (n > 0) return Ready::input;
    if (n == 0) return Ready::timeout;
    if (errno != EINTR && errno != EAGAIN) return Ready::input;  // let read() report it
  }
}

ByteSource::Status FdByteSource::read_byte(unsigned char& byte, int timeout_ms) {
  while (pos_ == len_) {
    if (ended_) return Status::end;
    Ready ready = wait_readable(timeout_ms);
    if (ready == Ready::timeout) return Status::timeout;
    if (ready == Ready::wake) return Status::wake;
    ssize_t n = read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      pos_ = 0;
      len_ = static_cast<size_t>(n);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      ended_ = true;
    }
  }
  byte = buffer_[pos_++];
  return Status::byte;
}

}  // namespace zev
