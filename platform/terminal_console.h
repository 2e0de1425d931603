// The console on the user's terminal: raw keys through termios, output
// buffered and, in a UTF-8 locale, translated from Shift-JIS.
#pragma once

#include <memory>

#include "platform/console.h"

namespace zev {

// Opens the console on standard input and output. The terminal mode is
// restored on every way out: normal end, fatal exit, SIGTERM and SIGHUP.
std::unique_ptr<Console> open_terminal_console();

}  // namespace zev
