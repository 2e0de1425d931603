// Where the running program lives, for finding the files installed beside it.
#pragma once

#include <string>
#include <string_view>

namespace zev {

// The directory of the running executable: from /proc/self/exe, else the
// directory part of argv0, else "" when neither tells. No trailing slash,
// except for the root directory "/" itself.
std::string program_directory(const char* argv0);

// The directory part of path as above: "/usr/bin/zev" gives "/usr/bin",
// "./zev" gives ".", "/zev" gives "/", "zev" gives "".
std::string directory_of(std::string_view path);

}  // namespace zev
