/*
 * Carries a search in the list from the typed text to the stored matches and the messages about
 * them. ask_pattern yields the text, start_search parses it, runs it over the entries and fills
 * the ListSearch, and step_to_match and match_count_note then work from the stored set. Problems
 * travel as message texts, with an empty view for success.
 */
#include "ui/list_search.h"

#include <cstdio>

#include "platform/sjis_texts.h"
#include "ui/line_editor.h"
#include "ui/status_line.h"
#include "ui/typed_pattern.h"

namespace zev {

// Terms of other kinds are left out, so they give nothing to highlight.
std::vector<TextFinder> text_term_finders(const SearchPattern& pattern) {
  std::vector<TextFinder> finders;
  for (const SearchTerm& term : pattern.terms) {
    if (term.kind == TermKind::text) finders.emplace_back(term.bytes);
  }
  return finders;
}

// A bad pattern or a failed search leaves the previous search untouched. When nothing matches,
// only typed is replaced, and the old pattern, highlight and matches stay in force.
std::string_view start_search(ListSearch& search, EntrySearch& entries, std::string_view typed,
                              TerminalCharset charset) {
  SearchPattern pattern;
  std::string_view problem = read_typed_pattern(typed, charset, pattern);
  if (!problem.empty()) return problem;
  MatchSet matches;
  SearchOutcome outcome = entries.search(pattern, matches);
  if (outcome != SearchOutcome::done) return search_failure_message(outcome);
  search.typed = std::string(typed);
  if (matches.count() == 0) return sjis::kSearchNotFound;
  // Must come before the move below, which takes the terms out of pattern.
  search.highlight = text_term_finders(pattern);
  search.pattern = std::move(pattern);
  search.matches = std::move(matches);
  return {};
}

std::string_view search_failure_message(SearchOutcome outcome) {
  switch (outcome) {
    case SearchOutcome::done: break;
    case SearchOutcome::log_not_found: return sjis::kLogNotFound;
    case SearchOutcome::log_unreadable: return sjis::kSearchLogUnreadable;
    case SearchOutcome::log_shortened: return sjis::kSearchLogShortened;
    case SearchOutcome::index_unreadable: return sjis::kSearchIndexUnreadable;
  }
  return {};
}

// With matches at 2 and 5, forward from 5 wraps to 2 and backward from 2 wraps to 5. A sole match
// leads back to itself, with wrapped set.
uint32_t step_to_match(const MatchSet& matches, uint32_t position, bool forward, bool& wrapped) {
  wrapped = false;
  uint32_t found = forward ? matches.next_after(position) : matches.previous_before(position);
  if (found != kNoMatch) return found;
  wrapped = true;
  return forward ? matches.first_from(0) : matches.previous_before(matches.size());
}

std::string match_count_note(const ListSearch& search, uint32_t position) {
  char number[32];
  std::snprintf(number, sizeof number, "%u", search.matches.count());
  std::string note = number;
  if (!search.matches.contains(position)) return note + std::string(sjis::kMatchCount);
  // rank counts from 0, so the third match has rank 2 and is shown as 3.
  std::snprintf(number, sizeof number, "%u", search.matches.rank(position) + 1);
  return note + std::string(sjis::kMatchCountOf) + number + std::string(sjis::kMatchCountAt);
}

unsigned prompt_row(const Console& console, uint32_t page_rows) {
  unsigned row = status_row(console, page_rows);
  // Without a status row the prompt covers the last list row, for example row 23 of a 23-row page.
  return row != 0 ? row : static_cast<unsigned>(page_rows);
}

void show_row_message(Console& console, unsigned row, std::string_view message) {
  console.save_cursor();
  console.move_to(row, 1);
  console.set_style(TextStyle::normal);
  console.erase_to_line_end();
  console.write_text(message);
  console.restore_cursor();
}

std::optional<std::string> ask_pattern(Console& console, unsigned row, std::string_view label,
                                       TerminalCharset charset, const std::function<unsigned()>& redraw_screen) {
  LineEditor editor(charset);
  for (;;) {
    draw_prompt(console, row, label, editor);
    const Key key = console.read_key();
    // Handled before the editor sees it, so the typed text survives; the callback returns the
    // prompt's new row.
    if (key == kKeyRedraw) {
      row = redraw_screen();
      continue;
    }
    switch (editor.feed(key)) {
      case EditOutcome::accepted: return editor.text();
      // No value means cancelled, which callers must tell apart from an accepted text.
      case EditOutcome::cancelled: return std::nullopt;
      case EditOutcome::editing: break;
    }
  }
}

}  // namespace zev
