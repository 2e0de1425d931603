#include "platform/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zev {

namespace {
bool is_control_byte(unsigned char b) { return (b < 0x20 && b != '\t' && b != '\n') || b == 0x7F; }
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

void fatal_exit(Console& console, std::string_view message) {
  console.write_text(message);
  console.flush();
  console.restore();
  std::exit(1);
}

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace zev
