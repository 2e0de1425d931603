// One line of typed text, as a prompt takes it: printable bytes are added,
// Backspace takes the last character back, Ctrl-U clears, Enter accepts and
// ESC cancels. The text stays in the terminal's charset until it is used.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/key.h"
#include "platform/terminal_charset.h"

namespace zev {

enum class EditOutcome { editing, accepted, cancelled };

class LineEditor {
 public:
  // At most max_bytes of text are kept; what is typed beyond is dropped.
  explicit LineEditor(TerminalCharset charset, size_t max_bytes = 200) : charset_(charset), max_bytes_(max_bytes) {}

  // Takes one key. Other control bytes and named keys change nothing.
  EditOutcome feed(Key key);

  const std::string& text() const { return text_; }

  // The text as Shift-JIS for the screen: a character that Shift-JIS cannot
  // hold shows as its placeholder, and a character not typed to its end yet
  // is left out.
  std::string shown_text() const;

 private:
  void erase_last_character();

  TerminalCharset charset_;
  size_t max_bytes_;
  std::string text_;
};

// Draws label (Shift-JIS) and the editor's text on row, from column 1 to
// the row's end, and leaves the cursor behind the text.
void draw_prompt(Console& console, unsigned row, std::string_view label, const LineEditor& editor);

}  // namespace zev
