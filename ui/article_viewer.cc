#include "ui/article_viewer.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/get_config.h"
#include "index/display_line_reader.h"
#include "index/log_line.h"
#include "platform/sjis_texts.h"
#include "ui/help_screen.h"
#include "ui/keys.h"
#include "ui/padfile_edit.h"
#include "ui/reply_flow.h"
#include "ui/status_line.h"

namespace zev {

namespace {

constexpr unsigned kFirstBodyRow = 5;
constexpr size_t kStatusPieceBytes = 80;   // pieces searched for the status line
constexpr size_t kSubjectWidth = 74;
constexpr size_t kHeaderPadding = 48;

// Where a page begins: enough to draw it again exactly as it was.
struct PageStart {
  uint64_t position = 0;
  DisplayLineState state;
};

struct ArticleViewer {
  const IndexRecord& entry;
  TextReader& log;
  const Settings& settings;
  Console& console;
  PageStart page;
  DisplayLineState state;  // running values while a page is drawn
  uint32_t vsize = 1;      // the last row of the page, set as each page is drawn
  // The starts of the pages shown before this one, for paging back.
  std::vector<PageStart> earlier_pages;
  // An extra field of the status line (a search's match count); empty for none.
  std::string status_note;
};

bool begins_with(const char* s, size_t n, std::string_view prefix) {
  return n >= prefix.size() && std::memcmp(s, prefix.data(), prefix.size()) == 0;
}

std::string_view field_text(const char* field, size_t width) {
  return std::string_view(field, text_field_length(field, width));
}

// The text of field cut or padded with spaces to exactly width bytes.
std::string fixed_width(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string header_line(const IndexRecord& entry) {
  std::string line = "=== <" + std::to_string(entry.number) + "> ";
  line += field_text(entry.conference, sizeof entry.conference);
  line += ", ";
  line += field_text(entry.author_id, sizeof entry.author_id);
  line += '(';
  line += field_text(entry.author_handle, sizeof entry.author_handle);
  line += ')';
  if (entry.reply_to != 0) line += " -> <" + std::to_string(entry.reply_to) + ">";
  line.append(kHeaderPadding, ' ');
  return line;
}

// Positions the log behind the entry's separator line; a negative lines
// field has no body, and its status line is searched from the header on.
void open_entry(ArticleViewer& viewer) {
  viewer.log.seek(viewer.entry.offset);
  if (viewer.entry.lines >= 0) skip_to_body(viewer.log);
  viewer.page = PageStart{viewer.log.tell(), DisplayLineState{}};
}

void draw_header_band(ArticleViewer& viewer) {
  Console& console = viewer.console;
  console.set_style(TextStyle::header_band);
  console.move_to(2, 1);
  console.write_text(header_line(viewer.entry));
  console.move_to(3, 1);
  console.write_text(sjis::kSubjectLabel);
  console.write_text(fixed_width(field_text(viewer.entry.subject, sizeof viewer.entry.subject), kSubjectWidth));
  console.move_to(4, 1);
  console.write_text(fixed_width("---", 80));
  console.set_style(TextStyle::normal);
  console.move_to(kFirstBodyRow, 1);
}

// One display line of the body. Where the log has ended (or fails) the
// reader gives nothing; that empty line still counts here, so an entry whose
// log is shorter than lines says ends once count reaches lines.
void read_body_line(ArticleViewer& viewer, DisplayLine& line) {
  if (read_display_line(viewer.log, viewer.state, line) != ReadStatus::ok && line.full_length == 0) {
    ++viewer.state.count;
    viewer.state.previous_length = 0;
  }
}

// Writes a row's text at (row, 1). The line end of the row vsize is left
// out: it would only move the cursor below the last row, and when vsize is
// the terminal's height it would scroll the whole page up by one row.
void write_row(ArticleViewer& viewer, uint32_t row, std::string_view text) {
  if (row == viewer.vsize && !text.empty() && text.back() == '\n') text.remove_suffix(1);
  viewer.console.move_to(row, 1);
  viewer.console.write_text(text);
}

// Rows 5 to vsize, one display line each, until the entry's lines are shown.
void draw_body(ArticleViewer& viewer) {
  DisplayLine line;
  for (uint32_t row = kFirstBodyRow; row <= viewer.vsize; ++row) {
    if (viewer.state.count >= viewer.entry.lines) break;  // the entry has ended
    read_body_line(viewer, line);
    write_row(viewer, row, std::string_view(line.bytes, line.length));
  }
}

// The first piece from the header on that starts with "... <", "---" or "※".
void draw_status_line(ArticleViewer& viewer) {
  if (viewer.vsize < kFirstBodyRow) return;  // row 5 lies below the last row
  char buf[kStatusPieceBytes + 1];
  size_t n = 0;
  while (viewer.log.read_line(buf, kStatusPieceBytes, n) == ReadStatus::ok) {
    if (begins_with(buf, n, "... <") || begins_with(buf, n, kSeparator) || begins_with(buf, n, sjis::kNoteMark)) {
      write_row(viewer, kFirstBodyRow, std::string_view(buf, n));
      return;
    }
  }
}

bool entry_shown(const ArticleViewer& viewer) {
  return viewer.entry.lines < 0 || viewer.state.count >= viewer.entry.lines;
}

// Entry number and conference, the display lines the page shows of the
// body's lines, and whether the entry ends here.
std::string viewer_position(const ArticleViewer& viewer) {
  const IndexRecord& entry = viewer.entry;
  std::string fields(sjis::kStatusEntry);
  fields += " <" + std::to_string(entry.number) + ">  ";
  fields += field_text(entry.conference, sizeof entry.conference);
  if (entry.lines >= 0) {
    const int32_t first = viewer.page.state.count + 1;
    const int32_t last = viewer.state.count;
    fields += "  ";
    fields += sjis::kStatusLines;
    fields += last >= first ? " " + std::to_string(first) + "-" + std::to_string(last) : std::string(" -");
    fields += "/" + std::to_string(entry.lines);
  }
  if (entry_shown(viewer)) {
    fields += "  ";
    fields += sjis::kStatusEnd;
  }
  return fields;
}

void draw_viewer_status(ArticleViewer& viewer) {
  const std::string_view hint = viewer.settings.viewer_keys_extended ? sjis::kViewerHintExtended : sjis::kViewerHint;
  draw_status_line(viewer.console, viewer.vsize, StatusLine{viewer_position(viewer), viewer.status_note, hint});
}

// Draws the page that begins at viewer.page; afterwards viewer.state and the log
// position say where the next page would begin.
void draw_page(ArticleViewer& viewer) {
  viewer.vsize = page_rows(viewer.settings, viewer.console);
  viewer.console.clear_screen();
  viewer.state = viewer.page.state;
  viewer.log.seek(viewer.page.position);
  draw_header_band(viewer);
  if (viewer.entry.lines >= 0) {
    draw_body(viewer);
  } else {
    draw_status_line(viewer);
  }
  viewer.console.move_to(1, 1);
  draw_viewer_status(viewer);
}

bool is_mail_entry(const IndexRecord& entry) {
  return field_text(entry.conference, sizeof entry.conference) == "inbox";
}

}  // namespace

int view_article(const IndexRecord& entry, TextReader& log, const Settings& settings, Console& console) {
  ArticleViewer viewer{entry, log, settings, console, {}, {}, 1, {}, {}};
  open_entry(viewer);
  draw_page(viewer);
  const bool extended = settings.viewer_keys_extended;
  const std::function<void()> redraw = [&viewer] { draw_page(viewer); };
  for (;;) {
    Key key = lower_key(console.read_key());
    if (!extended && (key == 'b' || key == 'q' || key == kKeyPageUp || key == kKeyHome)) continue;
    switch (key) {
      case 's':
      case '4': return kViewerPrevious;
      case 'd':
      case '6': return kViewerNext;
      case kEsc:
      case 'q': return kViewerBack;
      case 'x':
      case '2':
      case ' ':
      case kKeyPageDown:
        if (entry_shown(viewer)) return kViewerBack;
        viewer.earlier_pages.push_back(viewer.page);
        viewer.page = PageStart{log.tell(), viewer.state};
        draw_page(viewer);
        break;
      case 'b':
      case kKeyPageUp:
        if (viewer.earlier_pages.empty()) break;
        viewer.page = viewer.earlier_pages.back();
        viewer.earlier_pages.pop_back();
        draw_page(viewer);
        break;
      case kKeyHome:
        if (viewer.earlier_pages.empty()) break;
        viewer.page = viewer.earlier_pages.front();
        viewer.earlier_pages.clear();
        draw_page(viewer);
        break;
      case '?':
        show_viewer_help(console, extended);
        draw_page(viewer);
        break;
      case kKeyRedraw:
        draw_page(viewer);
        break;
      case 'p':
        edit_padfile(settings, console);
        draw_page(viewer);
        break;
      case 'r':
        write_quote(entry, log, QuoteMode::reply, settings, console, redraw);
        draw_page(viewer);
        break;
      case 'c':
        if (is_mail_entry(entry)) break;
        write_quote(entry, log, QuoteMode::comment, settings, console, redraw);
        draw_page(viewer);
        break;
      default: break;
    }
  }
}

}  // namespace zev
