/*
 * Claims a file name by putting a fresh, already locked file under it, then tells that file from a
 * later one by identity, not by name. claim looks at the name, locks a leftover, checks that the
 * name still leads to it and swaps in its own file, starting over when the leftover vanished or
 * was replaced meanwhile. The open fd_ carries the lock, so reclaim, open_for_writing and release
 * compare it with what path_ names before they act.
 */
#include "platform/claimed_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zev {

namespace {

constexpr int kAttempts = 8;

bool identity_of_fd(int fd, FileIdentity& id) { return identity_of_descriptor(fd, id); }

// True when the name path names the file open on fd, symlinks not followed.
bool name_is(const std::string& path, int fd) {
  FileIdentity named, held;
  return identity_of_name(path, named) && identity_of_fd(fd, held) && named == held;
}

// The lock belongs to this open of the file, so a second open conflicts even within one process.
// LOCK_NB reports that as EWOULDBLOCK, which open_and_lock reads from errno.
bool lock_now(int fd) {
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

// Opens the regular file under path, without following a symlink or
// waiting on a pipe, and locks it. The descriptor through fd on claimed.
ClaimOutcome open_and_lock(const std::string& path, const std::vector<FileIdentity>& forbidden, int& fd) {
  fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? ClaimOutcome::not_regular : ClaimOutcome::failed;
  struct stat st;
  FileIdentity id;
  ClaimOutcome outcome = ClaimOutcome::claimed;
  // These checks run on the open descriptor and before the lock, so a forbidden file is never
  // locked, not even briefly.
  if (::fstat(fd, &st) != 0 || !identity_of_fd(fd, id)) {
    outcome = ClaimOutcome::failed;
  } else if (!S_ISREG(st.st_mode)) {
    outcome = ClaimOutcome::not_regular;
  } else if (std::find(forbidden.begin(), forbidden.end(), id) != forbidden.end()) {
    outcome = ClaimOutcome::same_as_other;
  } else if (!lock_now(fd)) {
    outcome = errno == EWOULDBLOCK ? ClaimOutcome::in_use : ClaimOutcome::failed;
  }
  if (outcome != ClaimOutcome::claimed) {
    ::close(fd);
    fd = -1;
  }
  return outcome;
}

// Puts the new file at fresh in the place of path: over the old file when
// there is one (held by this run), else only when the name is still free.
bool take_name(const std::string& fresh, const std::string& path, bool replace) {
  if (replace) return ::rename(fresh.c_str(), path.c_str()) == 0;
  // Unlike rename, link fails when path exists, so a file that appeared since the look is not
  // overwritten. On success the file has two names until fresh is unlinked.
  const bool linked = ::link(fresh.c_str(), path.c_str()) == 0;
  ::unlink(fresh.c_str());
  return linked;
}

}  // namespace

ClaimedFile::~ClaimedFile() {
  if (fd_ >= 0) ::close(fd_);
}

ClaimOutcome ClaimedFile::claim(const std::string& path, const std::vector<FileIdentity>& forbidden) {
  release();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const NameKind kind = kind_of_name(path);
    if (kind == NameKind::symlink || kind == NameKind::other) return ClaimOutcome::not_regular;
    int old = -1;
    if (kind == NameKind::regular) {
      const ClaimOutcome outcome = open_and_lock(path, forbidden, old);
      if (outcome == ClaimOutcome::failed && errno == ENOENT) continue;  // gone meanwhile
      if (outcome != ClaimOutcome::claimed) return outcome;
      // flock holds the file, not its name. If another run renamed its own file over path after
      // the open, this lock is on a nameless file, and a rename now would destroy that run's file.
      if (!name_is(path, old)) {  // replaced between the look and the lock
        ::close(old);
        continue;
      }
    }
    std::string fresh = path + ".XXXXXX";
    const int fd = ::mkostemp(fresh.data(), O_CLOEXEC);  // O_EXCL, 0600
    if (fd < 0 || !lock_now(fd)) {
      if (fd >= 0) {
        ::close(fd);
        ::unlink(fresh.c_str());
      }
      if (old >= 0) ::close(old);
      return ClaimOutcome::failed;
    }
    const bool taken = take_name(fresh, path, old >= 0);
    // Closing old drops its lock, so this waits until the new file has the name. A run that opened
    // old earlier and locks it only now fails name_is and looks again.
    if (old >= 0) ::close(old);
    if (taken) {
      path_ = path;
      fd_ = fd;
      return ClaimOutcome::claimed;
    }
    ::close(fd);
    ::unlink(fresh.c_str());
    if (errno != EEXIST) return ClaimOutcome::failed;
  }
  return ClaimOutcome::in_use;
}

ClaimOutcome ClaimedFile::reclaim() {
  if (fd_ < 0) return ClaimOutcome::failed;
  if (holds_name()) return ClaimOutcome::claimed;
  const NameKind kind = kind_of_name(path_);
  if (kind == NameKind::missing) return ClaimOutcome::claimed;
  if (kind != NameKind::regular) return ClaimOutcome::not_regular;
  int now = -1;
  const ClaimOutcome outcome = open_and_lock(path_, {}, now);
  // On this return fd_ still holds the earlier file, which path_ no longer names, so a later
  // release leaves the other file in place.
  if (outcome != ClaimOutcome::claimed) return outcome;
  if (!name_is(path_, now)) {
    ::close(now);
    return ClaimOutcome::in_use;
  }
  ::close(fd_);
  fd_ = now;
  return ClaimOutcome::claimed;
}

bool ClaimedFile::open_for_writing(BinaryFile& file) const {
  FileIdentity held, opened;
  if (fd_ < 0 || !identity_of_fd(fd_, held)) return false;
  if (!file.open(path_, OpenMode::read_write)) return false;
  // The open went by name, which may have been swapped since the claim, so the file actually
  // opened is compared.
  if (file.identity(opened) && opened == held) return true;
  file.close();
  return false;
}

void ClaimedFile::release() {
  if (fd_ < 0) return;
  // The name goes while the lock is still held, so no other run can claim the file between the
  // check and the unlink.
  if (holds_name()) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

bool ClaimedFile::is_reached_by(const std::string& path) const {
  FileIdentity held, reached;
  return fd_ >= 0 && identity_of_fd(fd_, held) && identity_of_path(path, reached) && held == reached;
}

bool ClaimedFile::holds_name() const { return fd_ >= 0 && name_is(path_, fd_); }

}  // namespace zev
