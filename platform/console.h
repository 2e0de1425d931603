// The one interface through which every screen reads keys and draws.
// The terminal implementation (terminal_console.h) drives a real tty; the
// scripted one (scripted_console.h) replays keys and records bytes for tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/command_runner.h"
#include "platform/key.h"
#include "platform/terminal_size.h"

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

  // Waits for one key and returns it: a byte as typed, or a named key
  // (platform/key.h). Arrow keys arrive as the keypad digits 8, 2, 6, 4;
  // other escape sequences are swallowed; end of input or a read error
  // reads as ESC. Output is flushed before waiting.
  virtual Key read_key() = 0;

  // Writes text that may come from a log, an index or a template: every C0
  // byte other than tab and line end, and DEL, shows as one placeholder
  // column, so no byte of it can act as a terminal control. When the size
  // of the screen is known and the cursor was placed by move_to, no row
  // wraps: a row is cut at the right edge on a character boundary (one byte
  // is one column), nothing is drawn below the bottom row, and a line end
  // on the bottom row, which would scroll the screen, is left out.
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
  // Keeps the cursor's place (and style) until restore_cursor puts it back,
  // so that a row can be drawn between two steps of a screen.
  void save_cursor();
  void restore_cursor();

  // The full-screen drawing space of a terminal: the alternate screen,
  // which gives the user's own screen back when it is left. Nothing
  // happens when the output is not a terminal.
  void enter_alternate_screen();
  void leave_alternate_screen();

  // The screen's size as the terminal last reported it; not known when
  // the output is not a terminal.
  ScreenSize screen_size() const { return size_; }

  // True when the output goes to a terminal (not a file or a pipe).
  virtual bool output_is_terminal() const = 0;

  // True when the terminal shows UTF-8, so that files handed to the user's
  // editor are best given in UTF-8 too.
  virtual bool shows_utf8() const { return false; }

  // Sends everything written so far to the terminal.
  virtual void flush() = 0;

  // Runs a command line through the command interpreter with the terminal
  // in the user's own mode, waits for it and takes the screen back, and
  // tells how it ended.
  virtual CommandResult run_command(const std::string& command_line) = 0;

  // Puts the terminal back as the user had it; called on every way out.
  virtual void restore() = 0;

 protected:
  virtual void emit_control(std::string_view bytes) = 0;
  virtual void emit_text(std::string_view bytes) = 0;
  // Switches the alternate screen on or off, on a terminal only.
  virtual void use_alternate_screen(bool on) = 0;
  void set_screen_size(ScreenSize size) { size_ = size; }

 private:
  // Writes one row's piece of text (no line end in it) within the screen.
  void write_within_row(std::string_view piece);
  void write_line_end();
  void emit_untrusted(std::string_view text);

  ScreenSize size_;
  bool alternate_ = false;
  // Where the next text lands, as far as it is known: only after move_to.
  bool placed_ = false;
  unsigned row_ = 1;
  unsigned column_ = 1;
  unsigned saved_row_ = 1;
  unsigned saved_column_ = 1;
};

// The byte that stands in for a control byte of untrusted text.
inline constexpr char kControlPlaceholder = '?';

// Returns text with every control byte (C0 except tab and line end, and DEL)
// replaced by kControlPlaceholder.
std::string neutralize_controls(std::string_view text);

}  // namespace zev
