// The list's search: the pattern searched last, the entries it matched and
// whether the list is limited to them; and the prompt that asks for one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "index/entry_search.h"
#include "index/match_set.h"
#include "index/search_pattern.h"
#include "index/text_finder.h"
#include "platform/console.h"
#include "platform/terminal_charset.h"

namespace zev {

struct ListSearch {
  std::string typed;                  // the pattern as typed last, for an empty Enter
  SearchPattern pattern;              // the pattern in effect; no terms before the first match
  std::vector<TextFinder> highlight;  // its text terms, shown in the viewer
  MatchSet matches;                   // over positions of the whole list
  bool limited = false;               // the list shows the matches only

  bool active() const { return !pattern.terms.empty(); }
};

// Searches for typed. When it matches, it becomes the search in effect and
// the result is empty; otherwise the search stays as it was and the result
// is the message to show (a pattern that cannot be searched, no match, a
// log or index that cannot be read).
std::string_view start_search(ListSearch& search, EntrySearch& entries, std::string_view typed,
                              TerminalCharset charset);

// What to tell the user of a search that could not be done; empty when it
// was done.
std::string_view search_failure_message(SearchOutcome outcome);

// The first match after position (forward) or before it (backward), going
// round the list's end; wrapped says that it went round. kNoMatch for none.
uint32_t step_to_match(const MatchSet& matches, uint32_t position, bool forward, bool& wrapped);

// The status line's note while a search is in effect: "M件中k件目" when the
// entry at position is match k, "M件" otherwise.
std::string match_count_note(const ListSearch& search, uint32_t position);

// The text terms of pattern as finders, for showing its matches.
std::vector<TextFinder> text_term_finders(const SearchPattern& pattern);

// The row where a screen with pages of page_rows rows asks for a pattern
// and says how a search went: its status row, or its last row when there
// is none.
unsigned prompt_row(const Console& console, uint32_t page_rows);

// Writes message (Shift-JIS) over row, and puts the cursor back where it was.
void show_row_message(Console& console, unsigned row, std::string_view message);

// Asks for a pattern on row after label (Shift-JIS), with the line editor.
// The text typed (maybe empty) when Enter ends it, nothing after ESC. After
// a resize redraw_screen draws the screen under the prompt again, at the
// new size, and gives the prompt's row there.
std::optional<std::string> ask_pattern(Console& console, unsigned row, std::string_view label,
                                       TerminalCharset charset, const std::function<unsigned()>& redraw_screen);

}  // namespace zev
