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

namespace zev {

enum class ReadStatus { ok, end, error };

// Bytes a TextReader fetches with one system call.
inline constexpr size_t kTextReaderBufferSize = size_t{1} << 20;

// Reads a text-mode file through one large buffer (1 MiB), so a scan costs
// one system call per MiB and a search per line, not per byte.
class TextReader {
 public:
  TextReader();
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens path for reading; false when it cannot be opened.
  bool open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  void close();

  // Reads at most max bytes, stopping after a line end (0x0A, kept), into
  // buf, which must hold max + 1 bytes: a NUL follows the bytes read (the
  // bytes after the NUL are overwritten at will). CR bytes are dropped and
  // not counted against max.
  // ok with length >= 1; end with length 0 when the text has ended (end of
  // file, or a byte 0x1A, which stays unread); error with length 0 when the
  // system reported a read error (bytes read before it come first as ok),
  // and on every further read until the next seek. A max of 0 reads nothing.
  ReadStatus read_line(char* buf, size_t max, size_t& length);

  // Raw position of the next byte to be read, CR bytes counted.
  uint64_t tell() const;
  // Moves to a raw position, such as one that tell() gave; reading then goes
  // on exactly there. A position beyond the end reads as the end.
  bool seek(uint64_t position);
  // Size of the file in bytes, as the system reports it.
  uint64_t size() const;

 private:
  bool fill();

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;            // next unread byte in buffer_
  size_t end_ = 0;              // bytes valid in buffer_
  uint64_t buffer_origin_ = 0;  // file position of buffer_[0]; the descriptor stands at origin + end_
  bool failed_ = false;         // a read failed; cleared by seek
};

// Writes bytes to file, every line end (0x0A) as CR LF; false on error.
bool write_text_mode(BinaryFile& file, std::string_view bytes);

}  // namespace zev
