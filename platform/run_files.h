// The files this run made and must not leave behind when it ends abruptly:
// one list, which the fatal-signal handler empties with unlink alone.
#pragma once

#include <string_view>

namespace zev {

// When a listed file is removed for the program.
enum class RemoveAt {
  signal,     // only when a signal ends the run (the index: after a fatal
              // error it stays on disk, as the program has always done)
  every_end,  // also at exit(), fatal_exit and the normal end
};

// Lists path (relative to the working directory, which the program never
// changes) as made by this run; a path listed already gets the new when.
// False when it does not fit: a path of 4096 bytes or more, or every one of
// the few places taken.
bool register_run_file(std::string_view path, RemoveAt when);

// Takes path off the list: the program removed it, or renamed it away.
void forget_run_file(std::string_view path);

// True when path is listed: this run made it and it is still there to remove.
bool run_file_listed(std::string_view path);

// Removes every listed file. Async-signal-safe: only unlink.
void remove_run_files_for_signal();

}  // namespace zev
