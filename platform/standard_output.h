// What standard output is connected to.
#pragma once

namespace zev {

// True when standard output is a terminal (not a file or a pipe).
bool standard_output_is_terminal();

}  // namespace zev
