// Private scratch files for text handed to an outside program.
#pragma once

#include <string>
#include <string_view>

#include "platform/binary_file.h"

namespace zev {

// Creates a new empty file named stem-XXXXXX that only this user can open,
// under $TMPDIR (or /tmp when that is unset or empty), and returns its path;
// empty on failure.
std::string create_private_temp_file(std::string_view stem = "zev-reply");

// Creates a new file named prefix, six random letters or digits and suffix
// (a prefix without a slash names the working directory), that only this
// user can open, and opens file on it for writing. An existing name,
// symbolic links included, is never used. Returns the path; empty when no
// such file can be made.
std::string create_private_file(BinaryFile& file, std::string_view prefix, std::string_view suffix);

}  // namespace zev
