// Runs a command line through the POSIX command interpreter.
#pragma once

#include <sys/types.h>

#include <string>

namespace zev {

// Runs command_line with /bin/sh -c and waits until it has ended. Meanwhile
// SIGINT and SIGQUIT (Ctrl-C, Ctrl-\ at the terminal) reach the command
// only, as with system(). The terminal is left as it is: the caller sets
// its mode. Returns false when the shell could not be started; the
// command's own exit status is not reported.
bool run_shell_command(const std::string& command_line);

// The process id of the shell of the command running now, or 0. Safe to
// call from a signal handler.
pid_t running_command_pid();

}  // namespace zev
