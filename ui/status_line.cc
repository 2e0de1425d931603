/*
 * Divides the screen between a page and one reverse-video row below it. The height from page_rows
 * is what status_row expects, and draw_status_line asks status_row where to draw, drawing nothing
 * on 0.
 */
#include "ui/status_line.h"

#include <algorithm>

namespace zev {

uint32_t page_rows(const Settings& settings, const Console& console) {
  const ScreenSize size = console.screen_size();
  if (!settings.vsize_auto || !size.known()) return std::max<uint32_t>(settings.vsize, 1);
  // A one-row screen gives max(0, 1) = 1, which leaves status_row no room.
  return std::max(size.rows - 1, 1u);
}

unsigned status_row(const Console& console, uint32_t page_rows) {
  const ScreenSize size = console.screen_size();
  if (!size.known() || page_rows >= size.rows) return 0;
  return page_rows + 1;
}

void draw_status_line(Console& console, uint32_t page_rows, const StatusLine& status) {
  const unsigned row = status_row(console, page_rows);
  if (row == 0) return;
  std::string line = " " + status.fields;
  if (!status.note.empty()) line += "  " + status.note;
  line += "  ";
  line += status.hint;
  // The band goes on to the right edge; the console cuts what is wider.
  const size_t width = console.screen_size().columns;
  // size() counts bytes, each taken as one column.
  if (line.size() < width) line.resize(width, ' ');
  console.save_cursor();
  console.move_to(row, 1);
  console.set_style(TextStyle::reverse);
  console.write_text(line);
  console.set_style(TextStyle::normal);
  console.restore_cursor();
}

}  // namespace zev
