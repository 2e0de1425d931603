#include "platform/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zev {

namespace {
constexpr size_t kWriteBuffer = 1 << 16;

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}
}  // namespace

BinaryFile::~BinaryFile() { close(); }

bool BinaryFile::open(const std::string& path, OpenMode mode) {
  close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::read: flags |= O_RDONLY; break;
    case OpenMode::create: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::read_write: flags |= O_RDWR; break;
    case OpenMode::read_write_create: flags |= O_RDWR | O_CREAT; break;
  }
  fd_ = ::open(path.c_str(), flags, 0666);
  write_failed_ = false;
  return fd_ >= 0;
}

bool BinaryFile::close() {
  if (fd_ < 0) return true;
  bool ok = flush();
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  pending_.clear();
  return ok && !write_failed_;
}

bool BinaryFile::flush() {
  if (fd_ < 0) return false;
  if (pending_.empty()) return !write_failed_;
  bool ok = write_all(fd_, pending_.data(), pending_.size());
  pending_.clear();
  if (!ok) write_failed_ = true;
  return ok;
}

long long BinaryFile::read(void* data, size_t n) {
  if (fd_ < 0 || !flush()) return -1;
  size_t got = 0;
  char* p = static_cast<char*>(data);
  while (got < n) {
    ssize_t r = ::read(fd_, p + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return got > 0 ? static_cast<long long>(got) : -1;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<long long>(got);
}

bool BinaryFile::read_exact(void* data, size_t n) { return read(data, n) == static_cast<long long>(n); }

bool BinaryFile::write(const void* data, size_t n) {
  if (fd_ < 0 || write_failed_) return false;
  pending_.append(static_cast<const char*>(data), n);
  if (pending_.size() >= kWriteBuffer) return flush();
  return true;
}

bool BinaryFile::seek(uint64_t position) {
  if (fd_ < 0 || !flush()) return false;
  return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool BinaryFile::seek_end() {
  if (fd_ < 0 || !flush()) return false;
  return ::lseek(fd_, 0, SEEK_END) >= 0;
}

uint64_t BinaryFile::tell() {
  if (fd_ < 0) return 0;
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  return at < 0 ? 0 : static_cast<uint64_t>(at) + pending_.size();
}

uint64_t BinaryFile::size() {
  if (fd_ < 0 || !flush()) return 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool BinaryFile::truncate(uint64_t length) {
  if (fd_ < 0 || !flush()) return false;
  return ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

}  // namespace zev
