// Runs a command line through the POSIX command interpreter.
#pragma once

#include <sys/types.h>

#include <string>

namespace zev {

// How a command line ended.
struct CommandResult {
  bool started = true;  // false: the shell itself could not be started
  int error = 0;        // not started: the system's error number
  int status = 0;       // started: the shell's exit status, 128 + n after signal n
};

// True when the command itself ran: the shell started, and did not report
// (with 126 or 127) that the command could not be found or executed.
inline bool command_ran(const CommandResult& result) {
  return result.started && result.status != 126 && result.status != 127;
}

// Runs command_line with /bin/sh -c and waits until it has ended. Meanwhile
// SIGINT and SIGQUIT (Ctrl-C, Ctrl-\ at the terminal) reach the command
// only, as with system(). The terminal is left as it is: the caller sets
// its mode.
CommandResult run_shell_command(const std::string& command_line);

// The process id of the shell of the command running now, or 0. Safe to
// call from a signal handler.
pid_t running_command_pid();

}  // namespace zev
