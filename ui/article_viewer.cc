#include "ui/article_viewer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "index/display_line_reader.h"
#include "platform/sjis_texts.h"
#include "ui/keys.h"
#include "ui/reply_flow.h"

namespace zev {

namespace {

constexpr unsigned kFirstBodyRow = 5;
constexpr size_t kLineBufferBytes = 255;   // header lines read while looking for "---"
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

std::string header_line(const IndexRecord& e) {
  std::string line = "=== <" + std::to_string(e.number) + "> ";
  line += field_text(e.conference, sizeof e.conference);
  line += ", ";
  line += field_text(e.author_id, sizeof e.author_id);
  line += '(';
  line += field_text(e.author_handle, sizeof e.author_handle);
  line += ')';
  if (e.reply_to != 0) line += " -> <" + std::to_string(e.reply_to) + ">";
  line.append(kHeaderPadding, ' ');
  return line;
}

// Positions the log behind the entry's separator line; a negative lines
// field has no body, and its status line is searched from the header on.
void open_entry(ArticleViewer& v) {
  v.log.seek(v.entry.offset);
  if (v.entry.lines >= 0) {
    char buf[kLineBufferBytes + 1];
    size_t n = 0;
    while (v.log.read_line(buf, kLineBufferBytes, n) == ReadStatus::ok) {
      if (begins_with(buf, n, "---")) break;
    }
  }
  v.page = PageStart{v.log.tell(), DisplayLineState{}};
}

void draw_header_band(ArticleViewer& v) {
  Console& c = v.console;
  c.set_style(TextStyle::header_band);
  c.move_to(2, 1);
  c.write_text(header_line(v.entry));
  c.move_to(3, 1);
  c.write_text(sjis::kSubjectLabel);
  c.write_text(fixed_width(field_text(v.entry.subject, sizeof v.entry.subject), kSubjectWidth));
  c.move_to(4, 1);
  c.write_text(fixed_width("---", 80));
  c.set_style(TextStyle::normal);
  c.move_to(kFirstBodyRow, 1);
}

// One display line of the body. Where the log has ended (or fails) the
// reader gives nothing; that empty line still counts here, so an entry whose
// log is shorter than lines says ends once count reaches lines.
void read_body_line(ArticleViewer& v, DisplayLine& line) {
  if (read_display_line(v.log, v.state, line) != ReadStatus::ok && line.full_length == 0) {
    ++v.state.count;
    v.state.previous_length = 0;
  }
}

// Writes a row's text at (row, 1). The line end of the row vsize is left
// out: it would only move the cursor below the last row, and when vsize is
// the terminal's height it would scroll the whole page up by one row.
void write_row(ArticleViewer& v, uint32_t row, std::string_view text) {
  if (row == v.settings.vsize && !text.empty() && text.back() == '\n') text.remove_suffix(1);
  v.console.move_to(row, 1);
  v.console.write_text(text);
}

// Rows 5 to vsize, one display line each, until the entry's lines are shown.
void draw_body(ArticleViewer& v) {
  DisplayLine line;
  for (uint32_t row = kFirstBodyRow; row <= v.settings.vsize; ++row) {
    if (v.state.count >= v.entry.lines) break;  // the entry has ended
    read_body_line(v, line);
    write_row(v, row, std::string_view(line.bytes, line.length));
  }
}

// The first piece from the header on that starts with "... <", "---" or "※".
void draw_status_line(ArticleViewer& v) {
  if (v.settings.vsize < kFirstBodyRow) return;  // row 5 lies below the last row
  char buf[kStatusPieceBytes + 1];
  size_t n = 0;
  while (v.log.read_line(buf, kStatusPieceBytes, n) == ReadStatus::ok) {
    if (begins_with(buf, n, "... <") || begins_with(buf, n, "---") || begins_with(buf, n, sjis::kNoteMark)) {
      write_row(v, kFirstBodyRow, std::string_view(buf, n));
      return;
    }
  }
}

// Draws the page that begins at v.page; afterwards v.state and the log
// position say where the next page would begin.
void draw_page(ArticleViewer& v) {
  v.console.clear_screen();
  v.state = v.page.state;
  v.log.seek(v.page.position);
  draw_header_band(v);
  if (v.entry.lines >= 0) {
    draw_body(v);
  } else {
    draw_status_line(v);
  }
  v.console.move_to(1, 1);
}

bool entry_shown(const ArticleViewer& v) { return v.entry.lines < 0 || v.state.count >= v.entry.lines; }

bool is_mail_entry(const IndexRecord& e) { return field_text(e.conference, sizeof e.conference) == "inbox"; }

}  // namespace

int view_article(const IndexRecord& entry, TextReader& log, const Settings& settings, Console& console) {
  ArticleViewer v{entry, log, settings, console, {}, {}};
  open_entry(v);
  draw_page(v);
  for (;;) {
    switch (lower_key(console.read_key())) {
      case 's':
      case '4': return kViewerPrevious;
      case 'd':
      case '6': return kViewerNext;
      case kEsc: return kViewerBack;
      case 'x':
      case '2':
        if (entry_shown(v)) return kViewerBack;
        v.page = PageStart{log.tell(), v.state};
        draw_page(v);
        break;
      case 'p':
        console.run_command(get_config(settings, ConfigItem::padfile_command));
        draw_page(v);
        break;
      case 'r':
        write_quote(entry, log, QuoteMode::reply, settings, console);
        draw_page(v);
        break;
      case 'c':
        if (is_mail_entry(entry)) break;
        write_quote(entry, log, QuoteMode::comment, settings, console);
        draw_page(v);
        break;
      default: break;
    }
  }
}

}  // namespace zev
