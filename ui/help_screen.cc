#include "ui/help_screen.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sjis_texts.h"

namespace zev {

namespace {

// One row of a help screen: the keys as typed, and what they do.
struct HelpEntry {
  std::string_view keys;
  std::string_view action;
};

constexpr unsigned kFirstRow = 2;  // the row below the title
constexpr unsigned kKeysColumn = 3;
constexpr size_t kKeysWidth = 26;  // the longest keys, and two spaces

constexpr HelpEntry kListKeys[] = {
    {"x  2  Down", sjis::kHelpCursorDown},
    {"e  8  Up", sjis::kHelpCursorUp},
    {"d  6  Right  PgDn", sjis::kHelpNextPage},
    {"s  4  Left   PgUp", sjis::kHelpPreviousPage},
    {"Home", sjis::kHelpFirstEntry},
    {"End", sjis::kHelpLastEntry},
    {"Enter  5", sjis::kHelpOpenEntry},
    {"/", sjis::kHelpSearch},
    {"n  N", sjis::kHelpNextMatch},
    {"l", sjis::kHelpLimit},
    {"q  ESC", sjis::kHelpQuit},
    {"?", sjis::kHelpThisHelp},
    {"Ctrl-Z", sjis::kHelpSuspend},
};

constexpr HelpEntry kViewerKeys[] = {
    {"x  2  Down  Space  PgDn", sjis::kHelpViewerNextPage},
    {"d  6  Right", sjis::kHelpNextEntry},
    {"s  4  Left", sjis::kHelpPreviousEntry},
    {"ESC", sjis::kHelpBackToList},
    {"r", sjis::kHelpReply},
    {"c", sjis::kHelpComment},
    {"p", sjis::kHelpPadfile},
    {"/", sjis::kHelpViewerSearch},
    {"n", sjis::kHelpViewerNextMatch},
    {"?", sjis::kHelpThisHelp},
    {"Ctrl-Z", sjis::kHelpSuspend},
};

// How a search pattern is written, below the keys of both screens.
constexpr HelpEntry kSearchSyntax[] = {
    {sjis::kHelpSearchWord, sjis::kHelpSearchWordMeaning},
    {sjis::kHelpSearchConference, sjis::kHelpSearchConferenceMeaning},
    {sjis::kHelpSearchAuthor, sjis::kHelpSearchAuthorMeaning},
    {sjis::kHelpSearchSubject, sjis::kHelpSearchSubjectMeaning},
};

constexpr HelpEntry kViewerExtendedKeys[] = {
    {"b  PgUp", sjis::kHelpPreviousPage},
    {"Home", sjis::kHelpFirstPage},
    {"q", sjis::kHelpBackToList},
};

// The rows below the title, in order: a row with keys alone is a heading,
// one with neither is left blank.
std::vector<HelpEntry> help_rows(std::span<const HelpEntry> entries, std::span<const HelpEntry> more) {
  std::vector<HelpEntry> rows{{}};
  rows.insert(rows.end(), entries.begin(), entries.end());
  rows.insert(rows.end(), more.begin(), more.end());
  rows.push_back({});
  rows.push_back({sjis::kHelpSearchTitle, {}});
  rows.insert(rows.end(), std::begin(kSearchSyntax), std::end(kSearchSyntax));
  rows.push_back({});
  return rows;
}

void draw_row(Console& console, unsigned row, const HelpEntry& entry) {
  if (entry.keys.empty()) return;
  console.move_to(row, kKeysColumn);
  if (entry.action.empty()) {
    console.write_text(entry.keys);
    return;
  }
  std::string keys(entry.keys);
  keys.resize(kKeysWidth, ' ');
  console.write_text(keys);
  console.write_text(entry.action);
}

// The rows of one help page: all of them when the screen holds the title,
// the rows and the last line (or its size is not known); else what fits
// between the title and a last line on the screen's bottom row.
size_t rows_per_page(const Console& console, size_t rows) {
  const ScreenSize size = console.screen_size();
  if (!size.known() || rows + 2 <= size.rows) return rows;
  return size.rows > 2 ? size.rows - 2 : 1;
}

// Draws page `page` (from 0) of the help; true when it is the last one.
bool draw_help(Console& console, std::string_view title, const std::vector<HelpEntry>& rows, size_t page) {
  const size_t per_page = rows_per_page(console, rows.size());
  const size_t first = page * per_page;
  const size_t end = std::min(rows.size(), first + per_page);
  console.clear_screen();
  console.move_to(1, 1);
  console.set_style(TextStyle::reverse);
  console.write_text(" ZEV  ");
  console.write_text(title);
  console.write_text(" ");
  console.set_style(TextStyle::normal);
  unsigned row = kFirstRow;
  for (size_t i = first; i < end; ++i) draw_row(console, row++, rows[i]);
  const bool last = end == rows.size();
  console.move_to(row, kKeysColumn);
  console.write_text(last ? sjis::kHelpBack : sjis::kHelpMore);
  console.move_to(1, 1);
  return last;
}

// Space and PgDn show the next page of a help taller than the screen; any
// other key, and any key on the last page, goes back.
void show_help(Console& console, std::string_view title, std::span<const HelpEntry> entries,
               std::span<const HelpEntry> more) {
  const std::vector<HelpEntry> rows = help_rows(entries, more);
  size_t page = 0;
  for (;;) {
    const size_t per_page = rows_per_page(console, rows.size());
    page = std::min(page, (rows.size() - 1) / per_page);  // a resize may leave fewer pages
    const bool last = draw_help(console, title, rows, page);
    const Key key = console.read_key();
    if (key == kKeyRedraw) continue;
    if (last || (key != ' ' && key != kKeyPageDown)) return;
    ++page;
  }
}

}  // namespace

void show_list_help(Console& console) { show_help(console, sjis::kHelpListTitle, kListKeys, {}); }

void show_viewer_help(Console& console, bool extended) {
  show_help(console, sjis::kHelpViewerTitle, kViewerKeys,
            extended ? std::span<const HelpEntry>(kViewerExtendedKeys) : std::span<const HelpEntry>());
}

}  // namespace zev
