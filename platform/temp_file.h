// Private scratch files for text handed to an outside program.
#pragma once

#include <string>

namespace zev {

// Creates a new empty file that only this user can open, under $TMPDIR (or
// /tmp when that is unset or empty), and returns its path; empty on failure.
std::string create_private_temp_file();

}  // namespace zev
