// The program run: banner, configuration, scan, thread ordering, list and
// clean-up, strictly in this order.
#pragma once

#include "app/command_line.h"
#include "platform/console.h"

namespace zev {

// Runs the stages on command_line's log (an empty path when there is none),
// with the zev.cfg it names or else the one looked up, and returns the exit
// status: 0, or 255 when zev_temp.idx cannot be deleted at the end. The scan's
// fatal outcomes end the program inside with status 1.
int run_program(const CommandLine& command_line, Console& console);

}  // namespace zev
