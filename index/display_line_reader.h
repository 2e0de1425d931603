// Reads an entry's body in display lines of at most 80 bytes, the way every
// body length in the index counts them. A lead byte that would end a display
// line is carried to the front of the next one, so no line splits a character.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/text_file.h"

namespace zev {

inline constexpr size_t kDisplayLineBytes = 80;

// The running values between reads; plain data, so a page can save and
// restore it together with the log position.
struct DisplayLineState {
  unsigned char carry = 0;       // lead byte carried into the next line, 0 for none
  uint16_t previous_length = 0;  // length of the line read before, carry included, before the cut
  int32_t count = 0;             // display lines counted so far
};

// One display line as read.
struct DisplayLine {
  char bytes[kDisplayLineBytes + 1] = {};  // the text to show, after any cut, NUL after it
  size_t length = 0;                       // bytes in `bytes`
  size_t full_length = 0;                  // length before a carried byte was cut off
  bool counts = false;  // false for the line end left over from an 80-byte line
};

// Reads one display line from log and advances state: the counting rule,
// the previous length and the carry. The count goes up when the line counts.
// At the end of the log the line is empty, or the carried byte alone; an
// empty line counts for nothing and reads as end (or error when the log
// reported one). A line that was read reads as ok, or error if the read
// failed after some bytes.
ReadStatus read_display_line(TextReader& log, DisplayLineState& state, DisplayLine& line);

// Passes over display lines until state.count reaches lines or the log ends
// (a read error ends it too). The text is not looked at.
void skip_display_lines(TextReader& log, DisplayLineState& state, int32_t lines);

}  // namespace zev
