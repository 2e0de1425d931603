#include "ui/list_browser.h"

#include <algorithm>
#include <cstdio>

#include "index/entry_search.h"
#include "index/index_file.h"
#include "platform/binary_file.h"
#include "platform/shift_jis.h"
#include "platform/sjis_texts.h"
#include "platform/terminal_charset.h"
#include "platform/text_file.h"
#include "platform/sjis_texts.h"
#include "ui/article_viewer.h"
#include "ui/help_screen.h"
#include "ui/keys.h"
#include "ui/status_line.h"
#include "ui/list_search.h"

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
  ListLineBuilder() { line_.reserve(kListLineMaxBytes); }  // one allocation a line: --grep writes many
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
  // "%5.5hd" by hand, without the formatting machinery: any 16-bit number
  // has five digits at most.
  char number[6];
  size_t n = 0;
  if (record.number < 0) number[n++] = '-';
  unsigned value = static_cast<unsigned>(record.number < 0 ? -record.number : record.number);
  for (unsigned scale = 10000; scale > 0; scale /= 10) number[n++] = static_cast<char>('0' + value / scale % 10);
  line.text(std::string_view(number, n));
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
// current_record holds the record at current_index. The indexes count
// lines of the list as shown: while the list is limited to a search's
// matches, line i shows the record of match i.
struct ListBrowser {
  ListBrowser(const std::string& log_path, const Settings& run_settings, Console& run_console,
              const EntryExtentFile* extents)
      : settings(run_settings), console(run_console), entry_search(log_path, kIndexFileName, extents, run_settings.thread_off != 0) {}
  const Settings& settings;
  Console& console;
  EntrySearch entry_search;
  ListSearch search;
  TerminalCharset charset = terminal_charset();
  uint32_t whole_last_index = 0;  // last_index of the whole list
  bool message_shown = false;     // a message covers a row of the page
  BinaryFile index_file;
  TextReader log_file;
  IndexRecord current_record;
  uint32_t vsize = 1;
  uint32_t cursor_row = 1;
  uint32_t current_index = 0;
  uint32_t page = 0;
  uint32_t last_index = 0;
  uint32_t last_page = 0;
  // An extra field of the status line, for a screen that adds one (a
  // search's match count); empty for none.
  std::string status_note;
};

// The position in the whole list of the record on list line i.
uint32_t record_at(const ListBrowser& browser, uint32_t i) {
  return browser.search.limited ? browser.search.matches.select(i) : i;
}

// The list line that shows the record at position (a match, when limited).
uint32_t line_of(const ListBrowser& browser, uint32_t position) {
  return browser.search.limited ? browser.search.matches.rank(position) : position;
}

bool read_current(ListBrowser& browser, uint32_t i) {
  return read_record(browser.index_file, record_at(browser, i), browser.current_record);
}

void draw_list_line(ListBrowser& browser) { browser.console.write_text(format_list_line(browser.current_record)); }

void highlight_current(ListBrowser& browser) {
  browser.console.move_to(browser.cursor_row, 1);
  browser.console.set_style(TextStyle::reverse);
  draw_list_line(browser);
  browser.console.set_style(TextStyle::normal);
}

// Draws page `page` in ordinary attributes, reading its records in one
// sequential run through current_record; rows after the last stay blank.
void draw_page(ListBrowser& browser) {
  browser.console.clear_screen();
  if (browser.search.limited) {
    const uint32_t first = browser.page * browser.vsize;
    for (uint32_t row = 1; row <= browser.vsize && first + row - 1 <= browser.last_index; ++row) {
      if (!read_current(browser, first + row - 1)) break;
      browser.console.move_to(row, 1);
      draw_list_line(browser);
    }
    return;
  }
  if (!browser.index_file.seek(static_cast<uint64_t>(browser.page) * browser.vsize * kRecordSize)) return;
  for (uint32_t row = 1; row <= browser.vsize; ++row) {
    if (!read_next_record(browser.index_file, browser.current_record)) break;
    browser.console.move_to(row, 1);
    draw_list_line(browser);
  }
}

// After a page change: the page, then the current line highlighted.
void redraw(ListBrowser& browser) {
  draw_page(browser);
  read_current(browser, browser.current_index);
  highlight_current(browser);
}

// The old cursor line again in ordinary attributes.
void unhighlight_current(ListBrowser& browser) {
  browser.console.move_to(browser.cursor_row, 1);
  browser.console.set_style(TextStyle::normal);
  draw_list_line(browser);
}

void page_forward(ListBrowser& browser) {
  if (browser.page == browser.last_page) return;
  ++browser.page;
  browser.current_index += browser.vsize;
  if (browser.current_index > browser.last_index) {
    browser.current_index = browser.last_index;
    browser.cursor_row = browser.last_index % browser.vsize + 1;
  }
  redraw(browser);
}

void page_back(ListBrowser& browser) {
  if (browser.page == 0) return;
  --browser.page;
  browser.current_index -= browser.vsize;
  redraw(browser);
}

void move_down(ListBrowser& browser) {
  if (browser.current_index != browser.last_index) {
    if (browser.cursor_row == browser.vsize) {
      ++browser.page;
      ++browser.current_index;
      draw_page(browser);
      browser.cursor_row = 1;
      read_current(browser, browser.current_index);
      highlight_current(browser);
    } else {
      unhighlight_current(browser);
      ++browser.cursor_row;
      ++browser.current_index;
      read_current(browser, browser.current_index);
      highlight_current(browser);
    }
  }
  browser.console.move_to(1, 1);
}

void move_up(ListBrowser& browser) {
  if (browser.cursor_row != 1 || browser.page != 0) {
    if (browser.cursor_row == 1) {
      --browser.page;
      --browser.current_index;
      draw_page(browser);
      browser.cursor_row = browser.vsize;
      read_current(browser, browser.current_index);
      highlight_current(browser);
    } else {
      unhighlight_current(browser);
      --browser.cursor_row;
      --browser.current_index;
      if (!read_current(browser, browser.current_index)) return;  // the new line stays undrawn
      highlight_current(browser);
    }
  }
  browser.console.move_to(1, 1);
}

// Home: the first entry, on row 1 of page 0.
void go_to_first(ListBrowser& browser) {
  if (browser.current_index == 0) return;
  browser.page = 0;
  browser.cursor_row = 1;
  browser.current_index = 0;
  redraw(browser);
}

// End: the last entry, on its page.
void go_to_last(ListBrowser& browser) {
  if (browser.current_index == browser.last_index) return;
  browser.page = browser.last_page;
  browser.cursor_row = browser.last_index % browser.vsize + 1;
  browser.current_index = browser.last_index;
  redraw(browser);
}

// The page height for the screen's size; with vsize=auto the cursor stays
// on its entry and the page and row follow from it.
void fit_to_screen(ListBrowser& browser) {
  if (!browser.settings.vsize_auto) return;
  browser.vsize = page_rows(browser.settings, browser.console);
  browser.last_page = browser.last_index / browser.vsize;
  browser.page = browser.current_index / browser.vsize;
  browser.cursor_row = browser.current_index % browser.vsize + 1;
}

// The page again at the terminal's size now.
void follow_resize(ListBrowser& browser) {
  fit_to_screen(browser);
  redraw(browser);
}

std::string list_position(const ListBrowser& browser) {
  const IndexRecord& record = browser.current_record;
  char text[64];
  int n = std::snprintf(text, sizeof text, " %u/%u  ", browser.current_index + 1, browser.last_index + 1);
  std::string fields(sjis::kStatusEntry);
  fields.append(text, static_cast<size_t>(n));
  n = std::snprintf(text, sizeof text, " %u/%u  ", browser.page + 1, browser.last_page + 1);
  fields += sjis::kStatusPage;
  fields.append(text, static_cast<size_t>(n));
  fields += text_field(record.conference);
  return fields;
}

void draw_list_status(ListBrowser& browser) {
  const ListSearch& search = browser.search;
  std::string note = search.active() ? match_count_note(search, record_at(browser, browser.current_index))
                                     : browser.status_note;
  draw_status_line(browser.console, browser.vsize, StatusLine{list_position(browser), note, sjis::kListHint});
}

// What N stands for in the key loop; no key has this value.
constexpr Key kPreviousMatchKey = 0x1000;

// The list's bounds for the lines it shows: the matches while limited.
void set_bounds(ListBrowser& browser) {
  browser.last_index = browser.search.limited ? browser.search.matches.count() - 1 : browser.whole_last_index;
  browser.last_page = browser.last_index / browser.vsize;
}

// The cursor to list line i, on its page.
void place_cursor(ListBrowser& browser, uint32_t i) {
  browser.current_index = i;
  browser.page = i / browser.vsize;
  browser.cursor_row = i % browser.vsize + 1;
  redraw(browser);
}

unsigned prompt_row(const ListBrowser& browser) { return prompt_row(browser.console, browser.vsize); }

// A message on the prompt row, until the next key.
void show_message(ListBrowser& browser, std::string_view message) {
  show_row_message(browser.console, prompt_row(browser), message);
  browser.message_shown = true;
}

// The cursor to the next (or previous) match, round the end of the list,
// which is said.
void go_to_match(ListBrowser& browser, bool forward) {
  bool wrapped = false;
  uint32_t target = step_to_match(browser.search.matches, record_at(browser, browser.current_index), forward, wrapped);
  if (target == kNoMatch) return;
  place_cursor(browser, line_of(browser, target));
  if (wrapped) show_message(browser, forward ? sjis::kSearchWrapped : sjis::kSearchWrappedToEnd);
}

// Asks for a pattern with label and searches for it. True when it matched;
// otherwise the page is back and the reason said. An empty Enter takes the
// pattern typed last when repeat is set.
bool ask_and_search(ListBrowser& browser, std::string_view label, bool repeat) {
  std::optional<std::string> typed = ask_pattern(browser.console, prompt_row(browser), label, browser.charset, [&] {
    follow_resize(browser);
    return prompt_row(browser);
  });
  if (typed && typed->empty() && repeat) typed = browser.search.typed;
  if (!typed || typed->empty()) {
    redraw(browser);
    return false;
  }
  const uint32_t position = record_at(browser, browser.current_index);
  std::string_view problem = start_search(browser.search, browser.entry_search, *typed, browser.charset);
  if (!problem.empty()) {
    redraw(browser);
    show_message(browser, problem);
    return false;
  }
  // The new matches may hold another set of lines.
  bool wrapped = false;
  uint32_t target = step_to_match(browser.search.matches, position, true, wrapped);
  set_bounds(browser);
  place_cursor(browser, line_of(browser, target));
  if (wrapped) show_message(browser, sjis::kSearchWrapped);
  return true;
}

void search_forward(ListBrowser& browser) { ask_and_search(browser, sjis::kSearchPromptLabel, true); }

void next_match(ListBrowser& browser, bool forward) {
  if (!browser.search.active()) {
    search_forward(browser);
  } else {
    go_to_match(browser, forward);
  }
}

// l: the matches only, or the whole list again; the cursor keeps its entry
// (or, turning the limit on, goes to the next match).
void toggle_limit(ListBrowser& browser) {
  const uint32_t position = record_at(browser, browser.current_index);
  if (browser.search.limited) {
    browser.search.limited = false;
    set_bounds(browser);
    place_cursor(browser, position);
    return;
  }
  if (!browser.search.active() && !ask_and_search(browser, sjis::kLimitPromptLabel, false)) return;
  bool wrapped = false;
  uint32_t target = browser.search.matches.contains(position)
                        ? position
                        : step_to_match(browser.search.matches, position, true, wrapped);
  browser.search.limited = true;
  set_bounds(browser);
  place_cursor(browser, line_of(browser, target));
}

// The viewer steps from entry to entry without the list in between; the list
// comes back on the page of the entry shown last.
void open_article(ListBrowser& browser) {
  for (;;) {
    const int r = view_article(browser.current_record, browser.log_file, browser.settings, browser.console,
                               &browser.search);
    if (r == kViewerBack) break;
    if (r == kViewerNext && browser.current_index != browser.last_index) {
      if (browser.cursor_row == browser.vsize && browser.page != browser.last_page) {
        ++browser.page;
        browser.cursor_row = 1;
      } else {
        ++browser.cursor_row;
      }
      ++browser.current_index;
      read_current(browser, browser.current_index);
    } else if (r == kViewerPrevious && browser.current_index != 0) {
      if (browser.cursor_row == 1 && browser.page != 0) {
        --browser.page;
        browser.cursor_row = browser.vsize;
      } else {
        --browser.cursor_row;
      }
      --browser.current_index;
      read_current(browser, browser.current_index);
    }
  }
  fit_to_screen(browser);  // the screen may have changed its size meanwhile
  redraw(browser);
}

}  // namespace

void run_list_browser(const std::string& log_path, const Settings& settings, const ListBounds& bounds,
                      Console& console, const EntryExtentFile* extents) {
  ListBrowser browser(log_path, settings, console, extents);
  browser.vsize = std::max<uint32_t>(settings.vsize, 1);
  browser.last_index = bounds.last_index;
  browser.whole_last_index = bounds.last_index;
  browser.last_page = bounds.last_page;
  if (!browser.index_file.open(kIndexFileName, OpenMode::read)) return;
  if (!browser.log_file.open(log_path)) return;
  console.enter_alternate_screen();
  fit_to_screen(browser);
  draw_page(browser);
  if (!read_current(browser, 0)) return;
  highlight_current(browser);
  draw_list_status(browser);
  for (;;) {
    const Key key = console.read_key();
    if (browser.message_shown) {
      browser.message_shown = false;
      if (status_row(console, browser.vsize) == 0) redraw(browser);  // the page row the message covered
      draw_list_status(browser);
    }
    // N is told from n before lower-casing: it steps back.
    switch (key == 'N' ? kPreviousMatchKey : lower_key(key)) {
      case '/': search_forward(browser); break;
      case 'n': next_match(browser, true); break;
      case kPreviousMatchKey: next_match(browser, false); break;
      case 'l': toggle_limit(browser); break;
      case kEnter:
      case '5': open_article(browser); break;
      case 's':
      case '4':
      case kKeyPageUp: page_back(browser); break;
      case 'd':
      case '6':
      case kKeyPageDown: page_forward(browser); break;
      case 'e':
      case '8': move_up(browser); break;
      case 'x':
      case '2': move_down(browser); break;
      case kKeyHome: go_to_first(browser); break;
      case kKeyEnd: go_to_last(browser); break;
      case '?':
        show_list_help(console);
        fit_to_screen(browser);
        redraw(browser);
        break;
      case kKeyRedraw:
        follow_resize(browser);
        break;
      case kEsc:
      case 'q': return;  // index_file closes here, so the driver can delete it
      default: continue;  // nothing changed, nothing drawn
    }
    if (!browser.message_shown) draw_list_status(browser);
  }
}

}  // namespace zev
