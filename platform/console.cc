/*
 * Turns text and drawing calls into bytes for emit_text and emit_control, and follows the cursor
 * so that text stays on the screen. write_text splits text into rows, write_within_row cuts each
 * at the right edge, and emit_untrusted replaces control bytes last. Clipping needs a known size
 * and a move_to first; row_ and column_ then have to follow whatever moves the cursor.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstdio>

#include "platform/clear_screen.h"
#include "platform/shift_jis.h"

namespace zev {

namespace {

// Takes an unsigned char because a byte from 0x80 up, as in Shift_JIS text, would be negative as a
// signed char and pass for a control.
bool is_control_byte(unsigned char b) { return (b < 0x20 && b != '\t' && b != '\n') || b == 0x7F; }

std::string_view style_sequence(TextStyle style) {
  switch (style) {
    case TextStyle::normal: return "\x1b[m";
    case TextStyle::reverse: return "\x1b[7m";
    case TextStyle::header_band: return "\x1b[7m\x1b[42m";
    case TextStyle::box_frame: return "\x1b[31m";
    case TextStyle::box_choice: return "\x1b[33m";
  }
  return "\x1b[m";
}

}  // namespace

std::string neutralize_controls(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (is_control_byte(static_cast<unsigned char>(c))) c = kControlPlaceholder;
  }
  return out;
}

void Console::emit_untrusted(std::string_view text) {
  for (char c : text) {
    if (is_control_byte(static_cast<unsigned char>(c))) {
      emit_text(neutralize_controls(text));
      return;
    }
  }
  emit_text(text);
}

void Console::write_text(std::string_view text) {
  if (!placed_ || !size_.known()) {
    emit_untrusted(text);
    return;
  }
  for (;;) {
    const size_t end = text.find('\n');
    write_within_row(text.substr(0, end));
    if (end == std::string_view::npos) return;
    write_line_end();
    text.remove_prefix(end + 1);
  }
}

// One byte is one column; a tab moves on to the next multiple of 8 but
// never past the right edge, so it cannot wrap.
void Console::write_within_row(std::string_view piece) {
  if (piece.empty()) return;
  if (row_ > size_.rows || column_ > size_.columns) return;
  unsigned column = column_;
  size_t keep = 0;
  for (; keep < piece.size(); ++keep) {
    if (piece[keep] == '\t') {
      // From column 3 a tab leads to 9; on 80 columns, from 75 it would lead to 81 and is held at
      // 80.
      column = std::min(((column - 1) / 8 + 1) * 8 + 1, size_.columns);
      continue;
    }
    if (column > size_.columns) break;
    ++column;
  }
  if (keep < piece.size()) keep = cut_on_char_boundary(piece.data(), piece.size(), keep);
  // After a cut the row counts as full, even if a character that did not fit left a column free,
  // so later pieces are dropped, not squeezed in.
  column_ = keep < piece.size() ? size_.columns + 1 : column;
  emit_untrusted(piece.substr(0, keep));
}

void Console::write_line_end() {
  if (row_ >= size_.rows) {
    // On 24 rows this sets row 25, which makes write_within_row drop text until move_to or
    // restore_cursor brings the row back.
    row_ = size_.rows + 1;  // whatever follows would land below the screen
    return;
  }
  emit_untrusted("\n");
  ++row_;
  column_ = 1;
}

void Console::move_to(unsigned row, unsigned column) {
  char seq[32];
  int n = std::snprintf(seq, sizeof seq, "\x1b[%u;%uH", row, column);
  emit_control(std::string_view(seq, static_cast<size_t>(n)));
  placed_ = true;
  row_ = row;
  column_ = column;
}

void Console::clear_screen() { emit_control(kClearScreen); }

void Console::move_to_line_start() {
  emit_control("\r");
  column_ = 1;
}

void Console::erase_to_line_end() { emit_control("\x1b[K"); }

void Console::set_style(TextStyle style) { emit_control(style_sequence(style)); }

void Console::save_cursor() {
  emit_control("\x1b" "7");
  // There is one slot, kept in step with the terminal's own: a second save overwrites the first.
  saved_row_ = row_;
  saved_column_ = column_;
}

void Console::restore_cursor() {
  emit_control("\x1b" "8");
  row_ = saved_row_;
  column_ = saved_column_;
}

void Console::enter_alternate_screen() {
  if (alternate_ || !output_is_terminal()) return;
  use_alternate_screen(true);
  alternate_ = true;
}

// The user's screen shows the cursor where it was left: text goes on
// from there, unplaced, until the next move_to.
void Console::leave_alternate_screen() {
  if (alternate_) use_alternate_screen(false);
  alternate_ = false;
  placed_ = false;
}

}  // namespace zev
