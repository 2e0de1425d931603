// A search pattern as the user types it: terms separated by spaces, every
// one of which must hold for an entry.
//   TEXT     the entry's text (header lines, subject, body) contains TEXT
//   c:NAME   the conference is NAME (ASCII letters in either case)
//   a:TEXT   the author ID or the handle contains TEXT
//   s:TEXT   the subject contains TEXT
// ASCII letters in TEXT match either case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zev {

enum class TermKind { text, conference, author, subject };

struct SearchTerm {
  TermKind kind = TermKind::text;
  std::string bytes;  // Shift-JIS, never empty
};

struct SearchPattern {
  std::vector<SearchTerm> terms;  // at least one once parsed
};

enum class PatternError {
  none,
  empty,         // nothing but spaces
  broken_text,   // a control byte, or a double-byte character cut short
};

// Reads pattern (Shift-JIS bytes) into terms. A prefix with nothing after
// it ("c:") is taken as text.
PatternError parse_search_pattern(std::string_view pattern, SearchPattern& out);

// True when the pattern has a term that needs the entries' text.
bool needs_entry_text(const SearchPattern& pattern);

}  // namespace zev
