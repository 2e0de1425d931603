#include "platform/fd_byte_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace zev {

// True when the descriptor has something to read (a byte, end or an error).
bool FdByteSource::wait_readable(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int wait = -1;
    if (timeout_ms >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd p{fd_, POLLIN, 0};
    int n = poll(&p, 1, wait);
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR && errno != EAGAIN) return true;  // let read() report it
  }
}

ByteSource::Status FdByteSource::read_byte(unsigned char& byte, int timeout_ms) {
  while (pos_ == len_) {
    if (ended_) return Status::end;
    if (!wait_readable(timeout_ms)) return Status::timeout;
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
