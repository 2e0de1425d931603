#include "ui/help_screen.h"

#include <span>
#include <string>
#include <string_view>

#include "platform/sjis_texts.h"

namespace zev {

namespace {

// One row of a help screen: the keys as typed, and what they do.
struct HelpEntry {
  std::string_view keys;
  std::string_view action;
};

constexpr unsigned kFirstEntryRow = 3;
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

void draw_entries(Console& console, unsigned& row, std::span<const HelpEntry> entries) {
  for (const HelpEntry& entry : entries) {
    std::string keys(entry.keys);
    keys.resize(kKeysWidth, ' ');
    console.move_to(row++, kKeysColumn);
    console.write_text(keys);
    console.write_text(entry.action);
  }
}

void draw_help(Console& console, std::string_view title, std::span<const HelpEntry> entries,
               std::span<const HelpEntry> more) {
  console.clear_screen();
  console.move_to(1, 1);
  console.set_style(TextStyle::reverse);
  console.write_text(" ZEV  ");
  console.write_text(title);
  console.write_text(" ");
  console.set_style(TextStyle::normal);
  unsigned row = kFirstEntryRow;
  draw_entries(console, row, entries);
  draw_entries(console, row, more);
  console.move_to(++row, kKeysColumn);
  console.write_text(sjis::kHelpSearchTitle);
  ++row;
  draw_entries(console, row, kSearchSyntax);
  console.move_to(row + 1, kKeysColumn);
  console.write_text(sjis::kHelpBack);
  console.move_to(1, 1);
}

void show_help(Console& console, std::string_view title, std::span<const HelpEntry> entries,
               std::span<const HelpEntry> more) {
  do {
    draw_help(console, title, entries, more);
  } while (console.read_key() == kKeyRedraw);
}

}  // namespace

void show_list_help(Console& console) { show_help(console, sjis::kHelpListTitle, kListKeys, {}); }

void show_viewer_help(Console& console, bool extended) {
  show_help(console, sjis::kHelpViewerTitle, kViewerKeys,
            extended ? std::span<const HelpEntry>(kViewerExtendedKeys) : std::span<const HelpEntry>());
}

}  // namespace zev
