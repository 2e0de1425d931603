#include "ui/line_editor.h"

#include "platform/charset_conversion.h"
#include "platform/shift_jis.h"

namespace zev {

namespace {

constexpr Key kBackspace = 0x08;
constexpr Key kDelete = 0x7F;  // what most terminals send for Backspace
constexpr Key kControlU = 0x15;
constexpr Key kLineFeed = 0x0A;

bool is_utf8_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes at the end of text that begin a UTF-8 character not typed to its end.
size_t unfinished_utf8_tail(std::string_view text) {
  size_t start = text.size();
  while (start > 0 && text.size() - start < 4 && is_utf8_continuation(static_cast<unsigned char>(text[start - 1]))) --start;
  if (start == 0) return 0;
  unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  size_t have = text.size() - start + 1;
  return have < need ? have : 0;
}

}  // namespace

EditOutcome LineEditor::feed(Key key) {
  switch (key) {
    case kEnter:
    case kLineFeed: return EditOutcome::accepted;
    case kEsc: return EditOutcome::cancelled;
    case kBackspace:
    case kDelete: erase_last_character(); return EditOutcome::editing;
    case kControlU: text_.clear(); return EditOutcome::editing;
    default: break;
  }
  if (key >= 0x20 && key <= 0xFF && text_.size() < max_bytes_) text_ += static_cast<char>(key);
  return EditOutcome::editing;
}

void LineEditor::erase_last_character() {
  if (text_.empty()) return;
  if (charset_ == TerminalCharset::utf8) {
    size_t at = text_.size() - 1;
    while (at > 0 && is_utf8_continuation(static_cast<unsigned char>(text_[at]))) --at;
    text_.resize(at);
    return;
  }
  // Shift-JIS: the last character is two bytes when its first byte is a
  // lead byte, judged from the start.
  text_.resize(ends_with_lead_byte(text_.data(), text_.size() - 1) ? text_.size() - 2 : text_.size() - 1);
}

std::string LineEditor::shown_text() const {
  if (charset_ != TerminalCharset::utf8) return text_;
  std::string_view whole = text_;
  return convert_text(SourceCharset::utf8, whole.substr(0, whole.size() - unfinished_utf8_tail(whole))).text;
}

void draw_prompt(Console& console, unsigned row, std::string_view label, const LineEditor& editor) {
  console.move_to(row, 1);
  console.set_style(TextStyle::normal);
  console.erase_to_line_end();
  console.write_text(label);
  console.write_text(editor.shown_text());
}

}  // namespace zev
