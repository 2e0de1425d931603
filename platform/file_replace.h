// Puts a finished file in the place of an existing one in a single step.
#pragma once

#include <string>

namespace zev {

// Makes to name the file now at from: at every moment to names either the
// old file or the new one, never neither and never a part. The old file is
// deleted afterwards and from no longer exists. False, with both files as
// they were, when the system refuses.
bool replace_file(const std::string& from, const std::string& to);

// The file path names once every symbolic link on the way is followed, so
// that a replacement lands where the link points and the link stays; path
// itself when it names nothing yet.
std::string link_target(const std::string& path);

// Gives the file at path the permission bits of the file at model, so that
// a replacement keeps the mode of what it replaces. False when model does
// not exist or the mode cannot be set.
bool copy_permissions(const std::string& model, const std::string& path);

}  // namespace zev
