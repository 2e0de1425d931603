#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace zev {

bool replace_file(const std::string& from, const std::string& to) {
  // Exchanging the two names and then deleting the old file is as atomic as
  // renaming over it, and keeps file systems such as ext4 from writing the
  // whole new file out on the spot, as they do for a rename over a file.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOENT && errno != EOPNOTSUPP) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string link_target(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

bool copy_permissions(const std::string& model, const std::string& path) {
  struct stat st {};
  if (::stat(model.c_str(), &st) != 0) return false;
  return ::chmod(path.c_str(), st.st_mode & 07777) == 0;
}

}  // namespace zev
