// Runs a command line through the POSIX command interpreter.
#pragma once

#include <string>

namespace zev {

// Runs command_line with /bin/sh -c and waits until it has ended. Meanwhile
// SIGINT and SIGQUIT (Ctrl-C, Ctrl-\ at the terminal) reach the command
// only, as with system(). The terminal is left as it is: the caller sets
// its mode. Returns false when the shell could not be started; the
// command's own exit status is not reported.
bool run_shell_command(const std::string& command_line);

}  // namespace zev
