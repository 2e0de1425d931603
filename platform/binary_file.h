// Files read and written byte for byte, with no translation: the index files,
// and the raw layer under text-mode files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zev {

enum class OpenMode {
  read,               // existing file, reading only
  create,             // created, or emptied when it exists; writing only
  read_write,         // existing file, reading and writing, contents kept
  read_write_create,  // as read_write, created empty when it does not exist
};

// A file handle with buffered writes. Every call reports failure instead of
// throwing; positions are raw byte offsets from the start of the file.
class BinaryFile {
 public:
  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  // Opens path in the given mode; false when the system refuses.
  bool open(const std::string& path, OpenMode mode);
  bool is_open() const { return fd_ >= 0; }
  // Flushes and closes; false when a buffered write failed.
  bool close();

  // Reads up to n bytes at the current position; returns the count read,
  // 0 at end of file, and -1 on a read error.
  long long read(void* data, size_t n);
  // Reads exactly n bytes; false at end of file or on error.
  bool read_exact(void* data, size_t n);
  // Writes n bytes at the current position; false on error.
  bool write(const void* data, size_t n);
  // Writes any buffered bytes; false on error.
  bool flush();

  bool seek(uint64_t position);
  bool seek_end();
  uint64_t tell();
  // The file's size in bytes (buffered writes included).
  uint64_t size();
  // Cuts or extends the file to length bytes.
  bool truncate(uint64_t length);

 private:
  int fd_ = -1;
  std::string pending_;  // bytes written but not yet handed to the system
  bool write_failed_ = false;
};

}  // namespace zev
