#include "reply/quote_body.h"

#include <string>

#include "index/display_line_reader.h"

namespace zev {

bool quote_body(TextReader& log, BinaryFile& out, int16_t lines, std::string_view prefix) {
  DisplayLineState state;
  DisplayLine line;
  std::string piece;
  while (state.count < lines) {
    read_display_line(log, state, line);
    piece.clear();
    if (line.full_length == 0) {
      // The log ended inside the body: the missing line is empty.
      ++state.count;
      piece += prefix;
    } else if (line.counts) {
      piece += prefix;
    }
    piece.append(line.bytes, line.length);
    if (!write_text_mode(out, piece)) return false;
  }
  return true;
}

}  // namespace zev
