// The row below a page: where the screen stands and its keys, in reverse
// video, cut to the screen's width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "platform/console.h"

namespace zev {

// What a status line shows, left to right, two spaces apart.
struct StatusLine {
  std::string fields;     // where the screen stands: entry, page, conference
  std::string note;       // an extra field (a search's match count); empty for none
  std::string_view hint;  // the most used keys, "?" for help first
};

// Rows of a page: vsize as set; with vsize=auto the screen's rows less one
// (for the status line), at least 1, or vsize when the size is not known.
uint32_t page_rows(const Settings& settings, const Console& console);

// The row of the status line below a page of page_rows rows; 0 when there
// is none: the size is not known or the page takes every row. A screen that
// asks for a line of input can take this row and give it back by drawing
// its status line again.
unsigned status_row(const Console& console, uint32_t page_rows);

// Draws status on its row below a page of page_rows rows, when there is
// one, and leaves the cursor where it was.
void draw_status_line(Console& console, uint32_t page_rows, const StatusLine& status);

}  // namespace zev
