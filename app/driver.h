// The program run: banner, configuration, scan, thread ordering, list and
// clean-up, strictly in this order.
#pragma once

#include "platform/console.h"

namespace zev {

// Runs the stages on the log named by argv[1] (an empty path when there is
// none; further arguments are ignored) and returns the exit status: 0, or
// 255 when zev_temp.idx cannot be deleted at the end. The scan's fatal
// outcomes end the program inside with status 1.
int run_program(int argc, char** argv, Console& console);

}  // namespace zev
