#include "ui/list_browser.h"

#include <algorithm>
#include <cstdio>

#include "index/index_file.h"
#include "platform/binary_file.h"
#include "platform/shift_jis.h"
#include "platform/text_file.h"
#include "ui/article_viewer.h"
#include "ui/keys.h"

namespace zev {

namespace {

// "%5.5hd %-10.10s %-12.12s": number, conference and handle with their spaces.
constexpr size_t kFixedFieldsBytes = 29;
// Deep thread levels stop indenting here, so the fixed fields stay whole.
constexpr size_t kMaxIndent = kListLineMaxBytes - kFixedFieldsBytes;
constexpr int kSubjectWidthAtDepth0 = 46;

// Builds a list line within kListLineMaxBytes: whatever would run past the
// edge is dropped, a field's text on a character boundary.
class ListLineBuilder {
 public:
  void spaces(size_t n) { line_.append(std::min(n, room()), ' '); }
  void text(std::string_view s) { line_.append(s.substr(0, room())); }
  // A "%-W.Ws" conversion of a NUL-ended field of field_width bytes.
  void field(const char* f, size_t field_width, size_t width) {
    size_t n = std::min(text_field_length(f, field_width), width);
    if (n > room()) n = cut_on_char_boundary(f, n, room());
    line_.append(f, n);
    spaces(width - n);
  }
  std::string take() { return std::move(line_); }

 private:
  size_t room() const { return kListLineMaxBytes - line_.size(); }
  std::string line_;
};

}  // namespace

std::string format_list_line(const IndexRecord& record) {
  ListLineBuilder line;
  const int depth = record.depth;
  if (depth >= 0) line.spaces(std::min(static_cast<size_t>(2 * depth + 1), kMaxIndent));
  char number[16];
  int n = std::snprintf(number, sizeof number, "%5.5hd", record.number);
  line.text(std::string_view(number, static_cast<size_t>(n)));
  line.spaces(1);
  line.field(record.conference, sizeof record.conference, 10);
  line.spaces(1);
  line.field(record.author_handle, sizeof record.author_handle, 12);
  line.spaces(1);
  const int w = kSubjectWidthAtDepth0 - 2 * depth;
  if (w > 0) {
    line.field(record.subject, sizeof record.subject, static_cast<size_t>(w));
  } else {
    line.spaces(static_cast<size_t>(-w));
  }
  return line.take();
}

namespace {

// The browser's state for one run. Invariant while it waits for a key:
// current_index == page * vsize + cursor_row - 1 <= last_index, and
// current_record holds the record at current_index.
struct ListBrowser {
  ListBrowser(const Settings& s, Console& c) : settings(s), console(c) {}
  const Settings& settings;
  Console& console;
  BinaryFile index_file;
  TextReader log_file;
  IndexRecord current_record;
  uint32_t vsize = 1;
  uint32_t cursor_row = 1;
  uint32_t current_index = 0;
  uint32_t page = 0;
  uint32_t last_index = 0;
  uint32_t last_page = 0;
};

bool read_current(ListBrowser& b, uint32_t i) { return read_record(b.index_file, i, b.current_record); }

void draw_list_line(ListBrowser& b) { b.console.write_text(format_list_line(b.current_record)); }

void highlight_current(ListBrowser& b) {
  b.console.move_to(b.cursor_row, 1);
  b.console.set_style(TextStyle::reverse);
  draw_list_line(b);
  b.console.set_style(TextStyle::normal);
}

// Draws page `page` in ordinary attributes, reading its records in one
// sequential run through current_record; rows after the last stay blank.
void draw_page(ListBrowser& b) {
  b.console.clear_screen();
  if (!b.index_file.seek(static_cast<uint64_t>(b.page) * b.vsize * kRecordSize)) return;
  for (uint32_t row = 1; row <= b.vsize; ++row) {
    if (!read_next_record(b.index_file, b.current_record)) break;
    b.console.move_to(row, 1);
    draw_list_line(b);
  }
}

// After a page change: the page, then the current line highlighted.
void redraw(ListBrowser& b) {
  draw_page(b);
  read_current(b, b.current_index);
  highlight_current(b);
}

// The old cursor line again in ordinary attributes.
void unhighlight_current(ListBrowser& b) {
  b.console.move_to(b.cursor_row, 1);
  b.console.set_style(TextStyle::normal);
  draw_list_line(b);
}

void page_forward(ListBrowser& b) {
  if (b.page == b.last_page) return;
  ++b.page;
  b.current_index += b.vsize;
  if (b.current_index > b.last_index) {
    b.current_index = b.last_index;
    b.cursor_row = b.last_index % b.vsize + 1;
  }
  redraw(b);
}

void page_back(ListBrowser& b) {
  if (b.page == 0) return;
  --b.page;
  b.current_index -= b.vsize;
  redraw(b);
}

void move_down(ListBrowser& b) {
  if (b.current_index != b.last_index) {
    if (b.cursor_row == b.vsize) {
      ++b.page;
      ++b.current_index;
      draw_page(b);
      b.cursor_row = 1;
      read_current(b, b.current_index);
      highlight_current(b);
    } else {
      unhighlight_current(b);
      ++b.cursor_row;
      ++b.current_index;
      read_current(b, b.current_index);
      highlight_current(b);
    }
  }
  b.console.move_to(1, 1);
}

void move_up(ListBrowser& b) {
  if (b.cursor_row != 1 || b.page != 0) {
    if (b.cursor_row == 1) {
      --b.page;
      --b.current_index;
      draw_page(b);
      b.cursor_row = b.vsize;
      read_current(b, b.current_index);
      highlight_current(b);
    } else {
      unhighlight_current(b);
      --b.cursor_row;
      --b.current_index;
      if (!read_current(b, b.current_index)) return;  // the new line stays undrawn
      highlight_current(b);
    }
  }
  b.console.move_to(1, 1);
}

// The viewer steps from entry to entry without the list in between; the list
// comes back on the page of the entry shown last.
void open_article(ListBrowser& b) {
  for (;;) {
    const int r = view_article(b.current_record, b.log_file, b.settings, b.console);
    if (r == kViewerBack) break;
    if (r == kViewerNext && b.current_index != b.last_index) {
      if (b.cursor_row == b.vsize && b.page != b.last_page) {
        ++b.page;
        b.cursor_row = 1;
      } else {
        ++b.cursor_row;
      }
      ++b.current_index;
      read_current(b, b.current_index);
    } else if (r == kViewerPrevious && b.current_index != 0) {
      if (b.cursor_row == 1 && b.page != 0) {
        --b.page;
        b.cursor_row = b.vsize;
      } else {
        --b.cursor_row;
      }
      --b.current_index;
      read_current(b, b.current_index);
    }
  }
  redraw(b);
}

}  // namespace

void run_list_browser(const std::string& log_path, const Settings& settings, const ListBounds& bounds,
                      Console& console) {
  ListBrowser b(settings, console);
  b.vsize = std::max<uint32_t>(settings.vsize, 1);
  b.last_index = bounds.last_index;
  b.last_page = bounds.last_page;
  if (!b.index_file.open(kIndexFileName, OpenMode::read)) return;
  if (!b.log_file.open(log_path)) return;
  draw_page(b);
  if (!read_current(b, 0)) return;
  highlight_current(b);
  for (;;) {
    switch (lower_key(console.read_key())) {
      case kEnter:
      case '5': open_article(b); break;
      case 's':
      case '4': page_back(b); break;
      case 'd':
      case '6': page_forward(b); break;
      case 'e':
      case '8': move_up(b); break;
      case 'x':
      case '2': move_down(b); break;
      case kEsc:
      case 'q': return;  // index_file closes here, so the driver can delete it
      default: break;
    }
  }
}

}  // namespace zev
