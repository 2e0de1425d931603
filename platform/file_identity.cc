/*
 * Asks the system which file a name or descriptor stands for, writing the caller's identity only
 * on success. stat() goes through symlinks, lstat() looks at the link itself and fstat() needs no
 * name, so an open file can still be identified after its name was removed or given to another
 * file.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zev {

namespace {
FileIdentity identity_of(const struct stat& st) {
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}
}  // namespace

bool identity_of_path(const std::string& path, FileIdentity& identity) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  identity = identity_of(st);
  return true;
}

bool identity_of_name(const std::string& path, FileIdentity& identity) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  identity = identity_of(st);
  return true;
}

NameKind kind_of_name(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return NameKind::missing;
  if (S_ISREG(st.st_mode)) return NameKind::regular;
  if (S_ISLNK(st.st_mode)) return NameKind::symlink;
  // Directories, pipes, sockets and devices end up here.
  return NameKind::other;
}

bool remove_name(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool identity_of_descriptor(int fd, FileIdentity& identity) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  identity = identity_of(st);
  return true;
}

}  // namespace zev
