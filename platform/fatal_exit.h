// The one fatal-exit path of the program.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace zev {

// Leaves the alternate screen, prints message there as untrusted text,
// restores the terminal and ends the program with status 1.
[[noreturn]] void fatal_exit(Console& console, std::string_view message);

}  // namespace zev
