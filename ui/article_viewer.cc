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
#include "platform/terminal_charset.h"
#include "ui/help_screen.h"
#include "ui/keys.h"
#include "ui/typed_pattern.h"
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
  ListSearch* search = nullptr;  // whose matches the page shows
};

// The finders whose matches a page shows; empty for none.
const std::vector<TextFinder>& highlighted(const ArticleViewer& viewer) { return viewer.search->highlight; }

// Writes text in style base with the spans in style mark.
void write_with_matches(Console& console, std::string_view text, const std::vector<MatchSpan>& spans,
                        TextStyle base, TextStyle mark) {
  size_t at = 0;
  for (const MatchSpan& span : spans) {
    console.write_text(text.substr(at, span.begin - at));
    console.set_style(mark);
    console.write_text(text.substr(span.begin, span.end - span.begin));
    console.set_style(base);
    at = span.end;
  }
  console.write_text(text.substr(at));
}

// A text of the band, its matches standing out of the band in plain video.
void write_band_text(ArticleViewer& viewer, std::string_view text) {
  if (highlighted(viewer).empty()) {
    viewer.console.write_text(text);
    return;
  }
  write_with_matches(viewer.console, text, find_match_spans(text, highlighted(viewer)), TextStyle::header_band,
                     TextStyle::normal);
}

bool begins_with(const char* s, size_t n, std::string_view prefix) {
  return n >= prefix.size() && std::memcmp(s, prefix.data(), prefix.size()) == 0;
}

// The text of field cut or padded with spaces to exactly width bytes.
std::string fixed_width(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string header_line(const IndexRecord& entry) {
  std::string line = "=== <" + std::to_string(entry.number) + "> ";
  line += text_field(entry.conference);
  line += ", ";
  line += text_field(entry.author_id);
  line += '(';
  line += text_field(entry.author_handle);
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
  write_band_text(viewer, header_line(viewer.entry));
  console.move_to(3, 1);
  console.write_text(sjis::kSubjectLabel);
  write_band_text(viewer, fixed_width(text_field(viewer.entry.subject), kSubjectWidth));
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

// A row whose matches show in reverse video: the row's text, its line end
// left out; nothing else differs from write_row.
void write_row_with_matches(ArticleViewer& viewer, uint32_t row, std::string_view text,
                            const std::vector<MatchSpan>& spans) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  viewer.console.move_to(row, 1);
  write_with_matches(viewer.console, text, spans, TextStyle::normal, TextStyle::reverse);
}

// The matches in one row of the body.
std::vector<MatchSpan> row_matches(const ArticleViewer& viewer, std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return find_match_spans(text, highlighted(viewer));
}

// Reads the rows of the page at viewer.page, 5 to vsize, one display line
// each, until the entry's lines are shown, handing each to row_read;
// stops early when row_read returns false.
template <typename RowRead>
void read_body_rows(ArticleViewer& viewer, RowRead row_read) {
  DisplayLine line;
  for (uint32_t row = kFirstBodyRow; row <= viewer.vsize; ++row) {
    if (viewer.state.count >= viewer.entry.lines) break;  // the entry has ended
    read_body_line(viewer, line);
    if (!row_read(row, std::string_view(line.bytes, line.length))) return;
  }
}

void draw_body(ArticleViewer& viewer) {
  read_body_rows(viewer, [&](uint32_t row, std::string_view text) {
    std::vector<MatchSpan> spans;
    if (!highlighted(viewer).empty()) spans = row_matches(viewer, text);
    if (spans.empty()) {
      write_row(viewer, row, text);
    } else {
      write_row_with_matches(viewer, row, text, spans);
    }
    return true;
  });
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
  fields += text_field(entry.conference);
  if (entry.lines >= 0) {
    const int32_t first = viewer.page.state.count + 1;
    const int32_t last = viewer.state.count;
    fields += "  ";
    fields += sjis::kStatusLines;
    // Appended piece by piece: GCC 12 sees a false overlap in `" " + std::to_string(...)`
    // when optimising (-Wrestrict).
    if (last >= first) {
      fields += ' ';
      fields += std::to_string(first);
      fields += '-';
      fields += std::to_string(last);
    } else {
      fields += " -";
    }
    fields += '/';
    fields += std::to_string(entry.lines);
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

// The first page from `from` on whose rows hold a match; false when the
// entry ends first. The log's position is left anywhere.
bool find_page_with_match(ArticleViewer& viewer, PageStart from, PageStart& found) {
  if (viewer.entry.lines < 0 || highlighted(viewer).empty() || viewer.vsize < kFirstBodyRow) return false;
  for (PageStart page = from;;) {
    viewer.state = page.state;
    viewer.log.seek(page.position);
    bool match = false;
    read_body_rows(viewer, [&](uint32_t, std::string_view text) {
      match = !row_matches(viewer, text).empty();
      return !match;
    });
    if (match) {
      found = page;
      return true;
    }
    if (entry_shown(viewer)) return false;
    page = PageStart{viewer.log.tell(), viewer.state};
  }
}

unsigned prompt_row(const ArticleViewer& viewer) { return prompt_row(viewer.console, viewer.vsize); }

// Shows the first page from `from` on that holds a match, or says there is none.
void show_page_with_match(ArticleViewer& viewer, PageStart from) {
  PageStart found;
  bool has = find_page_with_match(viewer, from, found);
  if (has && found.position != viewer.page.position) {
    viewer.earlier_pages.push_back(viewer.page);  // b comes back here
    viewer.page = found;
  }
  draw_page(viewer);
  if (has) return;
  show_row_message(viewer.console, prompt_row(viewer), sjis::kSearchNotFound);
}

// "/": a pattern for this entry, searched from the page shown on.
void search_in_entry(ArticleViewer& viewer) {
  ListSearch& search = *viewer.search;
  std::optional<std::string> typed =
      ask_pattern(viewer.console, prompt_row(viewer), sjis::kSearchPromptLabel, terminal_charset(), [&] {
        draw_page(viewer);
        return prompt_row(viewer);
      });
  if (typed && typed->empty()) typed = search.typed;
  if (!typed || typed->empty()) {
    draw_page(viewer);
    return;
  }
  SearchPattern pattern;
  std::string_view problem = read_typed_pattern(*typed, terminal_charset(), pattern);
  if (!problem.empty()) {
    draw_page(viewer);
    show_row_message(viewer.console, prompt_row(viewer), problem);
    return;
  }
  search.typed = *typed;
  search.highlight = text_term_finders(pattern);
  show_page_with_match(viewer, viewer.page);
}

// "n": the next page that holds a match.
void next_page_with_match(ArticleViewer& viewer) {
  viewer.state = viewer.page.state;
  viewer.log.seek(viewer.page.position);
  read_body_rows(viewer, [](uint32_t, std::string_view) { return true; });
  show_page_with_match(viewer, PageStart{viewer.log.tell(), viewer.state});
}

bool is_mail_entry(const IndexRecord& entry) {
  return text_field(entry.conference) == "inbox";
}

}  // namespace

int view_article(const IndexRecord& entry, TextReader& log, const Settings& settings, Console& console,
                 ListSearch* search) {
  ListSearch own_search;  // for a viewer opened without the list's
  if (search == nullptr) search = &own_search;
  ArticleViewer viewer{entry, log, settings, console, {}, {}, 1, {}, {}, search};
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
        edit_padfile(settings, console, redraw);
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
      case '/': search_in_entry(viewer); break;
      case 'n': next_page_with_match(viewer); break;
      default: break;
    }
  }
}

}  // namespace zev
