// Puts a finished file in the place of an existing one in a single step.
#pragma once

#include <string>

namespace zev {

// Makes to name the file now at from: at every moment to names either the
// old file or the new one, never neither and never a part. The old file is
// deleted afterwards and from no longer exists. False, with both files as
// they were, when the system refuses.
bool replace_file(const std::string& from, const std::string& to);

}  // namespace zev
