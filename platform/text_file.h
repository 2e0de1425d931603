// Text-mode files as the log, zev.cfg, the reply file and the PADFILE are
// kept: CR bytes are dropped on reading, a byte 0x1A ends the text, and every
// line end is written as CR LF. Positions stay raw file offsets, CR counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/binary_file.h"
#include "platform/file_identity.h"

namespace zev {

enum class ReadStatus { ok, end, error };

// A stretch of a file's raw bytes that some other owner holds in memory.
struct TextWindow {
  const char* data = nullptr;  // readable for kTextWindowSlack bytes past size
  size_t size = 0;
  uint64_t origin = 0;  // file position of data[0]
};

// Bytes a window must stay readable past its end: the reader's searches
// load whole 16-byte blocks.
inline constexpr size_t kTextWindowSlack = 128;

// Where a TextReader takes its bytes from in place of reading the file
// itself: the owner of the windows may read them ahead, in other threads.
class TextFeed {
 public:
  virtual ~TextFeed() = default;
  // A window that holds the byte at position (its origin at or before it).
  // ok with that window; end when the file has no byte there; error when
  // reading it failed. The window lasts until the next call.
  virtual ReadStatus window_at(uint64_t position, TextWindow& window) = 0;
};

// Bytes a TextReader fetches with one system call.
inline constexpr size_t kTextReaderBufferSize = size_t{1} << 20;

// Reads a text-mode file through one large buffer (1 MiB), so a scan costs
// one system call per MiB and a search per line, not per byte.
class TextReader {
 public:
  // buffer_size (at least 1) is the most one system call fetches; tests use
  // small ones to put buffer ends everywhere.
  explicit TextReader(size_t buffer_size = kTextReaderBufferSize);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens path for reading; false when it cannot be opened.
  bool open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  void close();

  // From the next read on, takes the file's bytes from feed instead of
  // reading them (positions and results stay the same); nullptr reads the
  // file again. The feed must outlive its use here.
  void read_through(TextFeed* feed);

  // Reads at most max bytes, stopping after a line end (0x0A, kept), into
  // buf, which must hold max + 1 bytes: a NUL follows the bytes read (the
  // bytes after the NUL are overwritten at will). CR bytes are dropped and
  // not counted against max.
  // ok with length >= 1; end with length 0 when the text has ended (end of
  // file, or a byte 0x1A, which stays unread); error with length 0 when the
  // system reported a read error (bytes read before it come first as ok),
  // and on every further read until the next seek. A max of 0 reads nothing.
  ReadStatus read_line(char* buf, size_t max, size_t& length);

  // For callers that pass over text without copying it: the bytes from
  // tell() on that are already in the buffer, raw (CR and 0x1A bytes still
  // there, nothing dropped). Fills the buffer first when it holds no unread
  // byte. ok with at least 1 byte; end or error with none at the end of the
  // file or after a read error. The view lasts until the next call.
  // Inline for the common case: the scan asks for every line it passes.
  ReadStatus peek_buffered(std::string_view& bytes) {
    if (begin_ == end_ || fd_ < 0) return peek_filling(bytes);
    bytes = std::string_view(data_ + begin_, end_ - begin_);
    return ReadStatus::ok;
  }
  // Moves on n raw bytes, at most as many as peek_buffered just gave.
  void skip_buffered(size_t n) { begin_ += n; }

  // The open file's descriptor, for a feed that reads the same file.
  int descriptor() const { return fd_; }

  // Raw position of the next byte to be read, CR bytes counted.
  uint64_t tell() const { return buffer_origin_ + begin_; }
  // Moves to a raw position, such as one that tell() gave; reading then goes
  // on exactly there. A position beyond the end reads as the end.
  bool seek(uint64_t position);
  // Size of the file in bytes, as the system reports it.
  uint64_t size() const;
  // Whether a read since open reported an error, even one a later seek put
  // behind it: a reader that takes an error for the end can still tell.
  bool had_read_error() const { return read_error_seen_; }
  // Which file is open; false when none is or the system refuses.
  bool identity(FileIdentity& id) const;

 private:
  bool fill();
  bool fill_from_feed(uint64_t position);
  ReadStatus peek_filling(std::string_view& bytes);

  int fd_ = -1;
  size_t buffer_size_;
  std::unique_ptr<char[]> buffer_;
  const char* data_;            // buffer_, or the feed's current window
  TextFeed* feed_ = nullptr;
  size_t begin_ = 0;            // next unread byte in buffer_
  size_t end_ = 0;              // bytes valid in buffer_
  uint64_t buffer_origin_ = 0;  // file position of data_[0]; the descriptor stands at origin + end_
  bool failed_ = false;         // a read failed; cleared by seek
  bool read_error_seen_ = false;  // some read since open failed; never cleared by seek
};

// Writes bytes to file, every line end (0x0A) as CR LF; false on error.
bool write_text_mode(BinaryFile& file, std::string_view bytes);

}  // namespace zev
