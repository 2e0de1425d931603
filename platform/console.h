// The one interface through which every screen reads keys and draws.
// The terminal implementation (terminal_console.h) drives a real tty; the
// scripted one (scripted_console.h) replays keys and records bytes for tests.
#pragma once

#include <string>
#include <string_view>

namespace zev {

inline constexpr char kEsc = 0x1B;
inline constexpr char kEnter = 0x0D;

class Console {
 public:
  virtual ~Console() = default;

  // Waits for one key and returns it as one byte. Arrow keys arrive as the
  // keypad digits 8, 2, 6, 4; other escape sequences are swallowed; end of
  // input or a read error reads as ESC. Output is flushed before waiting.
  virtual unsigned char read_key() = 0;

  // Writes the program's own escape sequences: they reach the terminal as is.
  void write_control(std::string_view sequence) { emit_control(sequence); }

  // Writes text that may come from a log, an index or a template: every C0
  // byte other than tab and line end, and DEL, shows as one placeholder
  // column, so no byte of it can act as a terminal control.
  void write_text(std::string_view text);

  // Moves the cursor to (row, column), both counted from 1.
  void move_to(unsigned row, unsigned column);

  // Sends everything written so far to the terminal.
  virtual void flush() = 0;

  // Runs a command line through the command interpreter with the terminal
  // in the user's own mode, waits for it and takes the screen back. The
  // command's exit status is not reported.
  virtual void run_command(const std::string& command_line) = 0;

  // Puts the terminal back as the user had it; called on every way out.
  virtual void restore() = 0;

 protected:
  virtual void emit_control(std::string_view bytes) = 0;
  virtual void emit_text(std::string_view bytes) = 0;
};

// The byte that stands in for a control byte of untrusted text.
inline constexpr char kControlPlaceholder = '?';

// Returns text with every control byte (C0 except tab and line end, and DEL)
// replaced by kControlPlaceholder.
std::string neutralize_controls(std::string_view text);

// Prints message as untrusted text, restores the terminal and ends the
// program with status 1. The one fatal-exit path of the program.
[[noreturn]] void fatal_exit(Console& console, std::string_view message);

// True when standard output is a terminal (not a file or a pipe).
bool standard_output_is_terminal();

}  // namespace zev
