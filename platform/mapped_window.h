// One window of a file's bytes at a time, mapped into memory rather than
// copied: a pass over a large file costs no copy of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zev {

class MappedWindow {
 public:
  MappedWindow() = default;
  ~MappedWindow();
  MappedWindow(const MappedWindow&) = delete;
  MappedWindow& operator=(const MappedWindow&) = delete;

  // Opens path for reading; false when it cannot be opened.
  bool open(const std::string& path);
  uint64_t size() const { return size_; }

  // Maps the bytes [offset, offset + length) of the file, which must lie
  // inside it, in place of the window mapped before. Their address, or
  // nullptr when the system refuses.
  const char* map(uint64_t offset, size_t length);

 private:
  void unmap();

  int fd_ = -1;
  uint64_t size_ = 0;
  void* mapping_ = nullptr;
  size_t mapping_length_ = 0;
};

}  // namespace zev
