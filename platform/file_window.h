// One window of a file's bytes at a time, read into a buffer that every
// window reuses. Read, not mapped: a file that shrinks under a mapping
// kills the process on the first touch past its new end (SIGBUS, with the
// terminal left raw), where a read reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zev {

// Why the last read gave no window.
enum class WindowFailure {
  none,
  read_error,   // the system reported an error
  file_shrank,  // the file ended before the bytes asked for
};

class FileWindow {
 public:
  FileWindow() = default;
  ~FileWindow();
  FileWindow(const FileWindow&) = delete;
  FileWindow& operator=(const FileWindow&) = delete;

  // Opens path for reading; false when it cannot be opened. size() is the
  // file's size then.
  bool open(const std::string& path);
  uint64_t size() const { return size_; }

  // Reads the bytes [offset, offset + length) of the file, which must lie
  // inside size(), in place of the window read before; slack more bytes
  // after them stay readable (their values undefined), for searches that
  // load whole blocks. Their address, or nullptr with failure() saying why.
  const char* read(uint64_t offset, size_t length, size_t slack = 0);
  WindowFailure failure() const { return failure_; }

 private:
  struct AlignedFree {
    void operator()(char* p) const;
  };

  int fd_ = -1;
  uint64_t size_ = 0;
  std::unique_ptr<char, AlignedFree> buffer_;
  size_t capacity_ = 0;
  WindowFailure failure_ = WindowFailure::none;
};

}  // namespace zev
