#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zev {

namespace {
constexpr size_t kBufferSize = 1 << 20;
constexpr char kTextEnd = 0x1A;
}  // namespace

TextReader::TextReader() : buffer_(new char[kBufferSize]) {}
TextReader::~TextReader() { close(); }

bool TextReader::open(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  begin_ = end_ = 0;
  buffer_origin_ = 0;
  ended_ = failed_ = false;
  return fd_ >= 0;
}

void TextReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TextReader::fill() {
  buffer_origin_ += end_;
  begin_ = end_ = 0;
  for (;;) {
    ssize_t r = ::read(fd_, buffer_.get(), kBufferSize);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      failed_ = true;
      return false;
    }
    if (r == 0) {
      ended_ = true;
      return false;
    }
    end_ = static_cast<size_t>(r);
    return true;
  }
}

ReadStatus TextReader::read_line(char* buf, size_t max, size_t& length) {
  length = 0;
  failed_ = false;
  while (length < max && !ended_ && fd_ >= 0) {
    if (begin_ == end_ && !fill()) break;
    char c = buffer_[begin_];
    if (c == kTextEnd) {
      ended_ = true;
      break;
    }
    ++begin_;
    if (c == '\r') continue;
    buf[length++] = c;
    if (c == '\n') break;
  }
  buf[length] = '\0';
  if (length > 0) return ReadStatus::ok;
  return failed_ ? ReadStatus::error : ReadStatus::end;
}

uint64_t TextReader::tell() const { return buffer_origin_ + begin_; }

bool TextReader::seek(uint64_t position) {
  if (fd_ < 0) return false;
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return false;
  buffer_origin_ = position;
  begin_ = end_ = 0;
  ended_ = failed_ = false;
  return true;
}

uint64_t TextReader::size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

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
