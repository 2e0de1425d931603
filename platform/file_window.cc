/*
 * Reads windows of an open file into one buffer that grows when needed and is never shrunk. Each
 * read() overwrites or replaces that buffer, so an address from an earlier call must not be used
 * after the next one. size_ is taken once in open() and bounds each request.
 */
#include "platform/file_window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zev {

namespace {

// Page-aligned, so that the kernel copies whole pages from its cache.
constexpr size_t kBufferAlignment = 4096;

}  // namespace

void FileWindow::AlignedFree::operator()(char* p) const { std::free(p); }

FileWindow::~FileWindow() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileWindow::open(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return false;
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

const char* FileWindow::read(uint64_t offset, size_t length, size_t slack) {
  failure_ = WindowFailure::none;
  // The offset is compared first, so size_ - offset cannot wrap: with size 20000 and offset 19990,
  // up to 10 bytes pass.
  if (fd_ < 0 || length == 0 || offset > size_ || length > size_ - offset) {
    failure_ = WindowFailure::read_error;
    return nullptr;
  }
  const size_t need = length + slack;
  if (need > capacity_) {
    // aligned_alloc() wants a multiple of the alignment: 5000 bytes plus 128 slack round up to
    // 8192.
    const size_t capacity = (need + kBufferAlignment - 1) / kBufferAlignment * kBufferAlignment;
    buffer_.reset(static_cast<char*>(std::aligned_alloc(kBufferAlignment, capacity)));
    capacity_ = buffer_ ? capacity : 0;
    if (!buffer_) {
      failure_ = WindowFailure::read_error;
      return nullptr;
    }
  }
  char* out = buffer_.get();
  size_t got = 0;
  while (got < length) {
    // pread() may give fewer bytes than asked, so the loop goes on behind what it has.
    ssize_t n = ::pread(fd_, out + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure_ = n == 0 ? WindowFailure::file_shrank : WindowFailure::read_error;
      return nullptr;
    }
    got += static_cast<size_t>(n);
  }
  return out;
}

}  // namespace zev
