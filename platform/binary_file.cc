#include "platform/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace zev {

namespace {
constexpr size_t kBufferSize = size_t{1} << 16;
// Appends, such as the scan's records, go out in large pieces: fewer system
// calls. Allocated only by a file that writes.
constexpr size_t kWriteBufferSize = size_t{1} << 20;
// A write at least this large, with nothing waiting before it, goes out as
// it is: copying it into the buffer first costs more than the system calls
// it could save.
constexpr size_t kDirectWriteSize = size_t{32} << 10;
// A read that does not continue the cached bytes fetches only this much, so
// reading records here and there does not cost a whole buffer each.
constexpr size_t kRandomReadSize = 4096;
constexpr uint64_t kMaxPosition = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
}  // namespace

BinaryFile::~BinaryFile() { close(); }

bool BinaryFile::open(const std::string& path, OpenMode mode) {
  close();
  int flags = O_CLOEXEC;
  mode_t permissions = 0666;
  switch (mode) {
    case OpenMode::read: flags |= O_RDONLY; break;
    case OpenMode::create: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::read_write: flags |= O_RDWR; break;
    case OpenMode::create_private:
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
      permissions = 0600;
      break;
    case OpenMode::create_shared: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
  }
  fd_ = ::open(path.c_str(), flags, permissions);
  position_ = fd_position_ = 0;
  write_failed_ = false;
  read_length_ = write_length_ = 0;
  return fd_ >= 0;
}

bool BinaryFile::identity(FileIdentity& id) const { return fd_ >= 0 && identity_of_descriptor(fd_, id); }

bool BinaryFile::close() {
  if (fd_ < 0) return true;
  bool ok = flush();
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  read_length_ = write_length_ = 0;
  return ok;
}

// The descriptor is moved only when it does not already stand at `at`, so
// sequential use works on pipes and terminals too.
bool BinaryFile::system_read_at(uint64_t at, char* data, size_t n, size_t& got) {
  got = 0;
  if (fd_position_ != at) {
    if (::lseek(fd_, static_cast<off_t>(at), SEEK_SET) < 0) return false;
    fd_position_ = at;
  }
  while (got < n) {
    ssize_t r = ::read(fd_, data + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return got > 0;
    if (r == 0) break;
    got += static_cast<size_t>(r);
    fd_position_ += static_cast<uint64_t>(r);
  }
  return true;
}

bool BinaryFile::system_write_at(uint64_t at, const char* data, size_t n) {
  if (fd_position_ != at) {
    if (::lseek(fd_, static_cast<off_t>(at), SEEK_SET) < 0) return false;
    fd_position_ = at;
  }
  while (n > 0) {
    ssize_t w = ::write(fd_, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
    fd_position_ += static_cast<uint64_t>(w);
  }
  return true;
}

bool BinaryFile::read_exact_at(uint64_t position, void* data, size_t n) const {
  char* out = static_cast<char*>(data);
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd_, out + got, n - got, static_cast<off_t>(position + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

bool BinaryFile::write_at(uint64_t position, const void* data, size_t n) const {
  const char* in = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::pwrite(fd_, in + done, n - done, static_cast<off_t>(position + done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

bool BinaryFile::flush() {
  if (fd_ < 0) return false;
  if (write_length_ > 0) {
    if (!system_write_at(write_origin_, write_buffer_.get(), write_length_)) write_failed_ = true;
    write_length_ = 0;
  }
  return !write_failed_;
}

// Fills the read cache from the current position: a whole buffer when the
// reading continues where the cache ended, else just enough for `wanted`.
bool BinaryFile::refill(size_t wanted) {
  if (!read_cache_) read_cache_.reset(new char[kBufferSize]);
  bool sequential = read_length_ > 0 && position_ == read_origin_ + read_length_;
  size_t amount = sequential ? kBufferSize : std::min(kBufferSize, std::max(wanted, kRandomReadSize));
  read_length_ = 0;
  if (write_length_ > 0 && !flush()) return false;
  read_origin_ = position_;
  size_t got = 0;
  if (!system_read_at(position_, read_cache_.get(), amount, got)) return false;
  read_length_ = got;
  return true;
}

long long BinaryFile::read(void* data, size_t n) {
  if (fd_ < 0) return -1;
  char* out = static_cast<char*>(data);
  size_t done = 0;
  while (done < n) {
    bool cached = position_ >= read_origin_ && position_ < read_origin_ + read_length_;
    if (!cached) {
      size_t left = n - done;
      if (left >= kBufferSize) {
        // Large reads go straight to the caller.
        if (write_length_ > 0 && !flush()) return done > 0 ? static_cast<long long>(done) : -1;
        size_t got = 0;
        bool ok = system_read_at(position_, out + done, left, got);
        done += got;
        position_ += got;
        if (!ok && done == 0) return -1;
        break;
      }
      if (!refill(left)) return done > 0 ? static_cast<long long>(done) : -1;
      if (read_length_ == 0) break;  // end of file
      continue;
    }
    size_t from = static_cast<size_t>(position_ - read_origin_);
    size_t take = std::min(n - done, read_length_ - from);
    std::memcpy(out + done, read_cache_.get() + from, take);
    done += take;
    position_ += take;
  }
  return static_cast<long long>(done);
}

bool BinaryFile::read_exact(void* data, size_t n) { return read(data, n) == static_cast<long long>(n); }

// Keeps the cached bytes equal to the file after a write of n bytes at the
// current position.
void BinaryFile::patch_read_cache(const char* data, size_t n) {
  uint64_t cache_end = read_origin_ + read_length_;
  uint64_t from = std::max(position_, read_origin_);
  uint64_t to = std::min(position_ + n, cache_end);
  if (read_length_ == 0 || from >= to) return;
  std::memcpy(read_cache_.get() + (from - read_origin_), data + (from - position_), static_cast<size_t>(to - from));
}

bool BinaryFile::write(const void* data, size_t n) {
  if (fd_ < 0 || write_failed_) return false;
  if (n > kMaxPosition - position_) return false;
  const char* in = static_cast<const char*>(data);
  patch_read_cache(in, n);
  if (write_length_ > 0 && (position_ != write_origin_ + write_length_ || write_length_ + n > kWriteBufferSize)) {
    if (!flush()) return false;
  }
  if (n >= kWriteBufferSize || (write_length_ == 0 && n >= kDirectWriteSize)) {
    if (!system_write_at(position_, in, n)) {
      write_failed_ = true;
      return false;
    }
  } else {
    if (!write_buffer_) write_buffer_.reset(new char[kWriteBufferSize]);
    if (write_length_ == 0) write_origin_ = position_;
    std::memcpy(write_buffer_.get() + write_length_, in, n);
    write_length_ += n;
  }
  position_ += n;
  return true;
}

bool BinaryFile::seek(uint64_t position) {
  if (fd_ < 0 || position > kMaxPosition) return false;
  position_ = position;
  return true;
}

bool BinaryFile::seek_end() {
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return false;
  position_ = std::max(static_cast<uint64_t>(st.st_size), write_length_ > 0 ? write_origin_ + write_length_ : 0);
  return true;
}

uint64_t BinaryFile::size() {
  if (fd_ < 0) return 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return 0;
  return std::max(static_cast<uint64_t>(st.st_size), write_length_ > 0 ? write_origin_ + write_length_ : 0);
}

bool BinaryFile::reserve(uint64_t length, uint64_t from) {
  if (fd_ < 0 || length > kMaxPosition || from >= length) return false;
  return ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(length - from)) == 0;
}

bool BinaryFile::give_back_space_past_end() {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  // A cut to the size the file has frees what lies past it.
  return ::ftruncate(fd_, st.st_size) == 0;
}

bool BinaryFile::truncate(uint64_t length) {
  if (fd_ < 0 || length > kMaxPosition || !flush()) return false;
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return false;
  if (read_origin_ + read_length_ > length) read_length_ = length > read_origin_ ? static_cast<size_t>(length - read_origin_) : 0;
  return true;
}

}  // namespace zev
