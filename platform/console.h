// The one interface through which every screen reads keys and draws.
// The terminal implementation (terminal_console.h) drives a real tty; the
// scripted one (scripted_console.h) replays keys and records bytes for tests.
#pragma once

#include <string>
#include <string_view>

namespace zev {

inline constexpr char kEsc = 0x1B;
inline constexpr char kEnter = 0x0D;

// How the text written next looks. Every style but normal adds to the
// ones set before it; normal resets them all.
enum class TextStyle {
  normal,
  reverse,      // the cursor line of the list
  header_band,  // reverse on green: the viewer's header rows
  box_frame,    // red: the confirmation box's frame
  box_choice,   // yellow: the confirmation box's chosen answer
};

class Console {
 public:
  virtual ~Console() = default;

  // Waits for one key and returns it as one byte. Arrow keys arrive as the
  // keypad digits 8, 2, 6, 4; other escape sequences are swallowed; end of
  // input or a read error reads as ESC. Output is flushed before waiting.
  virtual unsigned char read_key() = 0;

  // Writes text that may come from a log, an index or a template: every C0
  // byte other than tab and line end, and DEL, shows as one placeholder
  // column, so no byte of it can act as a terminal control.
  void write_text(std::string_view text);

  // The drawing calls: the only way the program's own sequences reach the
  // terminal.
  // Blanks the whole screen; the cursor stays where it was.
  void clear_screen();
  // Moves the cursor to (row, column), both counted from 1.
  void move_to(unsigned row, unsigned column);
  // Moves the cursor to the start of its row.
  void move_to_line_start();
  // Blanks the row from the cursor to its end.
  void erase_to_line_end();
  // Draws what follows in style, until the next set_style.
  void set_style(TextStyle style);

  // True when the output goes to a terminal (not a file or a pipe).
  virtual bool output_is_terminal() const = 0;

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

}  // namespace zev
