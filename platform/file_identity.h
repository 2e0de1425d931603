// Which file a name or an open file is: the device and inode pair, so that
// two names for one file (a hard link, a symlink) are told apart from two
// files. And removing a name as such.
#pragma once

#include <cstdint>
#include <string>

namespace zev {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a name is, as the directory holds it: a symlink is not followed.
enum class NameKind { missing, regular, symlink, other };

// The identity of the file that path leads to, symlinks followed; false when
// it leads to nothing.
bool identity_of_path(const std::string& path, FileIdentity& identity);

// The identity of the name itself: a symlink is the link, not its target.
bool identity_of_name(const std::string& path, FileIdentity& identity);

// The kind of the name itself; missing also when it cannot be examined.
NameKind kind_of_name(const std::string& path);

// Removes the name path from its directory, whatever file, link, pipe or
// device it names, without opening it; never a directory. False when
// nothing was removed (also when there was nothing).
bool remove_name(const std::string& path);

// The identity of an open descriptor; false when the system refuses.
bool identity_of_descriptor(int fd, FileIdentity& identity);

}  // namespace zev
