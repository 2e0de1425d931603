// The console on the user's terminal: raw keys through termios, output
// buffered and, for a UTF-8 terminal, translated from Shift-JIS.
#pragma once

#include <memory>

#include "platform/console.h"

namespace zev {

// Where a terminal console reads and writes, and how it shows text.
struct ConsoleSetup {
  int input_fd = 0;
  int output_fd = 1;
  // Translate Shift-JIS to UTF-8: 1 yes, 0 no, -1 as terminal_charset() says.
  int utf8 = -1;
  // Columns of an ambiguous-width character (1 or 2); 0: ZEV_AMBIWIDTH, else
  // ask the terminal, else 1.
  int ambiguous_width = 0;
};

// Opens a console as setup says. When input_fd is a terminal, its mode is
// saved, keys are read raw from the first read_key on (and while probing
// the terminal at start), and the saved mode is put back by restore(),
// fatal_exit, exit(), the signals that end the program (fatal_signals.h,
// installed here for every console) and around every command. Otherwise
// nothing is put in raw mode and keys are read from the input as bytes; end
// of input reads as ESC.
std::unique_ptr<Console> open_console(const ConsoleSetup& setup);

// The console on standard input and output, in the terminal's charset.
std::unique_ptr<Console> open_terminal_console();

}  // namespace zev
