#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_identity.h"

namespace zev {

namespace {
// Kept open for the rest of the run: closing it would drop the lock. Not
// passed on to commands (close-on-exec), so an editor cannot keep it.
int g_lock_fd = -1;

// True when the lock held is on the working directory as it is now.
bool holds_working_directory() {
  FileIdentity held, now;
  return g_lock_fd >= 0 && identity_of_descriptor(g_lock_fd, held) && identity_of_path(".", now) && held == now;
}

}  // namespace

DirectoryLock lock_working_directory() {
  if (holds_working_directory()) return DirectoryLock::held;
  // The program never changes directory; tests do, and lock each anew.
  if (g_lock_fd >= 0) ::close(g_lock_fd);
  g_lock_fd = -1;
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DirectoryLock::unavailable;
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) {
    g_lock_fd = fd;
    return DirectoryLock::held;
  }
  const bool busy = errno == EWOULDBLOCK;
  ::close(fd);
  return busy ? DirectoryLock::busy : DirectoryLock::unavailable;
}

}  // namespace zev
