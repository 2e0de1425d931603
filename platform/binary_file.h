// Files read and written byte for byte, with no translation: the index files,
// and the raw layer under text-mode files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_identity.h"

namespace zev {

enum class OpenMode {
  read,               // existing file, reading only
  create,             // created, or emptied when it exists; writing only. Follows a
                      // symlink: for files of tests and tools, not of the program
  read_write,         // existing file, reading and writing, contents kept
  // A new file, reading and writing, that only this user may open (0600).
  // Fails when the name exists in any form, a symlink (even a dangling one)
  // included, so nothing is ever written through a planted link.
  create_private,
  // As create_private, with the permissions the user's umask leaves.
  create_shared,
};

// A file handle with buffered reads and writes. Every call reports failure
// instead of throwing; positions are raw byte offsets from the start of the
// file, and what a read returns always reflects every write made before it.
// A failed write makes every later write, flush and close fail too.
class BinaryFile {
 public:
  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  // Opens path in the given mode; false when the system refuses.
  bool open(const std::string& path, OpenMode mode);
  bool is_open() const { return fd_ >= 0; }
  // Flushes and closes; false when a write failed at any time since open.
  bool close();

  // Reads up to n bytes at the current position; returns the count read,
  // 0 at end of file, and -1 on a read error.
  long long read(void* data, size_t n);
  // Reads exactly n bytes; false at end of file or on error.
  bool read_exact(void* data, size_t n);
  // Writes n bytes at the current position; false on error. The bytes may
  // wait in the buffer: a failure to store them shows at flush or close.
  bool write(const void* data, size_t n);
  // Hands any buffered bytes to the system; false on error.
  bool flush();

  // Positional reads and writes that pass every buffer by, for several
  // threads working on one file at once: nothing buffered may be pending,
  // and buffered reads see these writes only after a seek. Exactly n bytes
  // or false (at the end of the file, or on error); a failed write_at is
  // the caller's to report.
  bool read_exact_at(uint64_t position, void* data, size_t n) const;
  bool write_at(uint64_t position, const void* data, size_t n) const;

  // Moves the position; beyond the end is allowed (a write there extends
  // the file). No system call is made here.
  bool seek(uint64_t position);
  bool seek_end();
  // The current position.
  uint64_t tell() const { return position_; }
  // The file's size in bytes (buffered writes included); 0 on error.
  uint64_t size();
  // Cuts or extends the file to length bytes; the position is kept.
  bool truncate(uint64_t length);
  // Sets aside disk space for the bytes [from, length), size and contents
  // unchanged, so that writes there need not find it block by block (on
  // file systems that delay allocation). False when the system cannot:
  // writes then work as before. Space past the end stays taken until a
  // truncate() or the file's removal.
  bool reserve(uint64_t length, uint64_t from = 0);
  // Gives back the space taken past the file's end by reserve(), size and
  // contents unchanged; after a failed write too, when truncate() refuses.
  bool give_back_space_past_end();
  // Which file is open; false when none is or the system refuses.
  bool identity(FileIdentity& id) const;
  // The open descriptor, -1 for none: for handing the file to another
  // process, not for reading or writing past the buffers.
  int descriptor() const { return fd_; }

 private:
  bool system_read_at(uint64_t at, char* data, size_t n, size_t& got);
  bool system_write_at(uint64_t at, const char* data, size_t n);
  bool refill(size_t wanted);
  void patch_read_cache(const char* data, size_t n);

  int fd_ = -1;
  uint64_t position_ = 0;      // the logical position
  uint64_t fd_position_ = 0;   // where the descriptor stands
  bool write_failed_ = false;

  // Bytes of the file at [read_origin_, read_origin_ + read_length_), kept
  // equal to the file's logical contents: writes patch them.
  std::unique_ptr<char[]> read_cache_;
  uint64_t read_origin_ = 0;
  size_t read_length_ = 0;

  // Bytes written at [write_origin_, write_origin_ + write_length_), not yet
  // handed to the system.
  std::unique_ptr<char[]> write_buffer_;
  uint64_t write_origin_ = 0;
  size_t write_length_ = 0;
};

}  // namespace zev
