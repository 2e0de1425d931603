#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text_mode_bytes.h"

namespace zev {

namespace {
// The copy loads up to 128 bytes from any valid position, so the buffer has
// that much room behind its last byte.
constexpr size_t kLoadSlack = kTextWindowSlack;

#if defined(__SSE2__)
// Copies the Chunks x 16 bytes at p to out and returns the index of the
// first CR, LF or 0x1A among them, or Chunks x 16. No branch depends on the
// bytes: line lengths vary too much for a predictor to follow them.
template <int Chunks>
inline size_t copy_block(const char* p, char* out) {
  static_assert(Chunks > 4 && Chunks <= 8);
  uint64_t low = 0;
  uint64_t high = 0;
#pragma GCC unroll 8
  for (int c = 0; c < Chunks; ++c) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * c), v);
    if (c < 4) low |= text_special_bits(v) << (16 * c);
    else high |= text_special_bits(v) << (16 * (c - 4));
  }
  size_t in_high = high != 0 ? 64 + static_cast<size_t>(__builtin_ctzll(high)) : size_t{Chunks} * 16;
  return low != 0 ? static_cast<size_t>(__builtin_ctzll(low)) : in_high;
}
#endif

}  // namespace

namespace {
// Copies bytes of p[0, n) to out, up to the first CR, LF or 0x1A or to
// the end of a block, and returns their count. out has room for `room`
// bytes, of which those past the count may be overwritten; p may be read
// up to kLoadSlack bytes on.
size_t copy_until_special(const char* p, size_t n, char* out, size_t room) {
#if defined(__SSE2__)
  // Whole blocks where the caller's buffer takes them: one block holds a
  // typical log line, or a display line of 80 bytes.
  if (room >= 128) return std::min(n, copy_block<8>(p, out));
  if (room >= 80) return std::min(n, copy_block<5>(p, out));
#else
  (void)room;
#endif
  size_t k = find_text_special(p, n);
  std::memcpy(out, p, k);
  return k;
}
}  // namespace

TextReader::TextReader(size_t buffer_size)
    : buffer_size_(std::max<size_t>(buffer_size, 1)), buffer_(new char[buffer_size_ + kLoadSlack]()),
      data_(buffer_.get()) {}
TextReader::~TextReader() { close(); }

bool TextReader::open(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A directory opens here but can never be read as text: refuse it as
  // a file that cannot be opened.
  struct stat st;
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
  }
  // A scan reads the whole log in order: let the system read well ahead.
  if (fd_ >= 0) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  begin_ = end_ = 0;
  buffer_origin_ = 0;
  failed_ = false;
  read_error_seen_ = false;
  feed_ = nullptr;
  data_ = buffer_.get();
  return fd_ >= 0;
}

void TextReader::read_through(TextFeed* feed) {
  uint64_t position = tell();
  // Reading the file itself goes on from its descriptor's position.
  if (feed == nullptr && feed_ != nullptr && fd_ >= 0) ::lseek(fd_, static_cast<off_t>(position), SEEK_SET);
  feed_ = feed;
  data_ = buffer_.get();
  buffer_origin_ = position;
  begin_ = end_ = 0;
}

void TextReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Replaces the exhausted buffer with the next bytes of the file; false at
// the end of the file or on a read error (failed_ set).
bool TextReader::fill() {
  if (feed_ != nullptr) return fill_from_feed(buffer_origin_ + end_);
  buffer_origin_ += end_;
  begin_ = end_ = 0;
  for (;;) {
    ssize_t r = ::read(fd_, buffer_.get(), buffer_size_);
    if (r > 0) {
      end_ = static_cast<size_t>(r);
      return true;
    }
    if (r == 0) return false;
    if (errno != EINTR) {
      failed_ = read_error_seen_ = true;
      return false;
    }
  }
}

// The feed's window that holds position; as fill() otherwise.
bool TextReader::fill_from_feed(uint64_t position) {
  TextWindow window;
  ReadStatus status = feed_->window_at(position, window);
  if (status != ReadStatus::ok || position - window.origin >= window.size) {
    data_ = buffer_.get();
    buffer_origin_ = position;
    begin_ = end_ = 0;
    failed_ = status == ReadStatus::error;
    read_error_seen_ = read_error_seen_ || failed_;
    return false;
  }
  data_ = window.data;
  buffer_origin_ = window.origin;
  begin_ = static_cast<size_t>(position - window.origin);
  end_ = window.size;
  return true;
}

ReadStatus TextReader::read_line(char* buf, size_t max, size_t& length) {
  // Locals, not members: stores into buf may alias any char, and would make
  // the compiler reload every member after each of them.
  const char* data = data_;
  size_t at = begin_;
  size_t valid = end_;
  size_t got = 0;
  ReadStatus stop = fd_ < 0 ? ReadStatus::error : ReadStatus::ok;
  while (stop == ReadStatus::ok && got < max) {
    if (at == valid) {
      begin_ = at;
      bool filled = !failed_ && fill();
      data = data_;
      at = begin_;
      valid = end_;
      if (!filled) {
        stop = failed_ ? ReadStatus::error : ReadStatus::end;
        break;
      }
    }
    const char* p = data + at;
    size_t n = std::min(valid - at, max - got);
    size_t k = copy_until_special(p, n, buf + got, max + 1 - got);
    got += k;
    at += k;
    if (k == n) continue;
    char c = p[k];
    if (c != '\r' && c != '\n' && c != kTextEnd) continue;  // a block ended first
    if (c == kTextEnd) {
      stop = ReadStatus::end;  // the 0x1A stays unread: tell() points at it
      break;
    }
    ++at;
    if (c == '\n') {
      buf[got++] = '\n';
      break;
    }
    // A CR is dropped; in CR LF text the line end follows at once. (A CR
    // found lies inside the window, so there is room for it.)
    if (at < valid && data[at] == '\n') {
      ++at;
      buf[got++] = '\n';
      break;
    }
  }
  begin_ = at;
  buf[got] = '\0';
  length = got;
  return got > 0 ? ReadStatus::ok : stop;
}

ReadStatus TextReader::peek_filling(std::string_view& bytes) {
  bytes = {};
  if (fd_ < 0) return ReadStatus::error;
  if (begin_ == end_ && (failed_ || !fill())) return failed_ ? ReadStatus::error : ReadStatus::end;
  bytes = std::string_view(data_ + begin_, end_ - begin_);
  return ReadStatus::ok;
}


bool TextReader::seek(uint64_t position) {
  if (fd_ < 0 || position > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return false;
  failed_ = false;
  // Back and forth within the buffer (the mail scanner and the viewer do
  // that all the time) needs no system call.
  if (position >= buffer_origin_ && position - buffer_origin_ <= end_) {
    begin_ = static_cast<size_t>(position - buffer_origin_);
    return true;
  }
  if (feed_ != nullptr) {
    // The feed finds the window on the next read.
    data_ = buffer_.get();
    buffer_origin_ = position;
    begin_ = end_ = 0;
    return true;
  }
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return false;
  buffer_origin_ = position;
  begin_ = end_ = 0;
  return true;
}

uint64_t TextReader::size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool TextReader::identity(FileIdentity& id) const { return fd_ >= 0 && identity_of_descriptor(fd_, id); }

bool write_text_mode(BinaryFile& file, std::string_view bytes) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t nl = bytes.find('\n', start);
    if (nl == std::string_view::npos) return file.write(bytes.data() + start, bytes.size() - start);
    if (!file.write(bytes.data() + start, nl - start) || !file.write("\r\n", 2)) return false;
    start = nl + 1;
  }
  return true;
}

}  // namespace zev
