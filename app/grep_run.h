// zev --grep PATTERN LOG: the list lines of the entries that match, for
// scripts, with no screen.
#pragma once

#include "app/command_line.h"

namespace zev {

inline constexpr int kGrepMatched = 0;
inline constexpr int kGrepNoMatch = 1;
inline constexpr int kGrepError = 2;

// Scans command_line's log, orders it into threads as zev.cfg says, and
// prints the list line of every entry that matches command_line.grep_pattern
// (typed in the terminal's charset), in list order and in that charset, with
// no escape sequence. Messages go to standard error. zev_temp.idx is removed
// at the end. Returns kGrepMatched, kGrepNoMatch or kGrepError.
int run_grep(const CommandLine& command_line);

}  // namespace zev
