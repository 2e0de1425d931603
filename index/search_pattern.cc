/*
 * Checks the whole pattern first, then cuts it at spaces and reads each word's prefix. That order
 * makes the plain byte search for a space sound: once every lead byte is known to have a valid
 * trail byte, a space cannot be half of a character.
 */
#include "index/search_pattern.h"

#include "platform/ascii_case.h"
#include "platform/shift_jis.h"

namespace zev {

namespace {

// Whole characters only, and nothing that could act on a terminal or that a
// log line cannot hold (CR, LF, 0x1A).
bool is_clean_text(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (is_lead_byte(c)) {
      if (i + 1 == text.size() || !is_trail_byte(static_cast<unsigned char>(text[i + 1]))) return false;
      ++i;
    }
  }
  return true;
}

SearchTerm read_term(std::string_view word) {
  // Requires a byte behind the colon, so a prefixed term is never empty and "c:" falls through to
  // text. Only the first colon counts: "S:Re:" is the subject "Re:".
  if (word.size() > 2 && word[1] == ':') {
    switch (ascii_lower(static_cast<unsigned char>(word[0]))) {
      case 'c': return {TermKind::conference, std::string(word.substr(2))};
      case 'a': return {TermKind::author, std::string(word.substr(2))};
      case 's': return {TermKind::subject, std::string(word.substr(2))};
      default: break;
    }
  }
  return {TermKind::text, std::string(word)};
}

}  // namespace

PatternError parse_search_pattern(std::string_view pattern, SearchPattern& out) {
  // Cleared before the check, so a refused pattern leaves no terms from an earlier one.
  out.terms.clear();
  if (!is_clean_text(pattern)) return PatternError::broken_text;
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = pattern.find(' ', i);
    if (end == std::string_view::npos) end = pattern.size();
    out.terms.push_back(read_term(pattern.substr(i, end - i)));
    i = end;
  }
  return out.terms.empty() ? PatternError::empty : PatternError::none;
}

bool needs_entry_text(const SearchPattern& pattern) {
  for (const SearchTerm& t : pattern.terms) {
    if (t.kind == TermKind::text) return true;
  }
  return false;
}

}  // namespace zev
