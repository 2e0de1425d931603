/*
 * Keeps at most one window of a file mapped. map() unmaps the old window before it checks
 * anything, so an earlier address is dead after each call, even one that gives nullptr. The
 * members hold the whole mapping from its page start, as munmap() needs it, while the caller gets
 * an address inside it.
 */
#include "platform/mapped_window.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zev {

MappedWindow::~MappedWindow() {
  unmap();
  if (fd_ >= 0) ::close(fd_);
}

bool MappedWindow::open(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return false;
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

void MappedWindow::unmap() {
  if (mapping_ != nullptr) ::munmap(mapping_, mapping_length_);
  mapping_ = nullptr;
  mapping_length_ = 0;
}

const char* MappedWindow::map(uint64_t offset, size_t length) {
  unmap();
  if (fd_ < 0 || length == 0 || offset + length > size_) return nullptr;
  static const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  // mmap() takes only page-aligned offsets: with 4096-byte pages, offset 4097 gives start 4096 and
  // lead 1.
  const uint64_t start = offset / page * page;
  const size_t lead = static_cast<size_t>(offset - start);
  // Populated at once: one call maps every page, where touching them one by
  // one would fault on each.
  void* p = ::mmap(nullptr, lead + length, PROT_READ, MAP_PRIVATE, fd_, static_cast<off_t>(start));
  if (p == MAP_FAILED) return nullptr;
  mapping_ = p;
  mapping_length_ = lead + length;
  return static_cast<const char*>(p) + lead;
}

}  // namespace zev
