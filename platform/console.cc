#include "platform/console.h"

#include <cstdio>

namespace zev {

namespace {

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

void Console::write_text(std::string_view text) {
  for (unsigned char c : text) {
    if (is_control_byte(c)) {
      emit_text(neutralize_controls(text));
      return;
    }
  }
  emit_text(text);
}

void Console::move_to(unsigned row, unsigned column) {
  char seq[32];
  int n = std::snprintf(seq, sizeof seq, "\x1b[%u;%uH", row, column);
  emit_control(std::string_view(seq, static_cast<size_t>(n)));
}

void Console::clear_screen() { emit_control("\x1b[2J"); }

void Console::move_to_line_start() { emit_control("\r"); }

void Console::erase_to_line_end() { emit_control("\x1b[K"); }

void Console::set_style(TextStyle style) { emit_control(style_sequence(style)); }

}  // namespace zev
