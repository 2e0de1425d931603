// An editor command that did not run is told to the user, never taken for
// a finished edit.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace zev {

// The notice for a command that did not run: what failed, the command line
// and the reason (the shell's error, or its exit status 126 or 127). Empty
// when the command ran.
std::vector<std::string> command_not_run_report(const std::string& command_line, const CommandResult& result);

// Runs command_line on the console; when it did not run, shows the notice
// and returns false.
bool run_or_report(Console& console, const std::string& command_line);

}  // namespace zev
