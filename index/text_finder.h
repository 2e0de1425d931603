// Finds a Shift-JIS text in raw log bytes the way a search matches it:
// ASCII letters without regard to case, every other byte exactly, and only
// where a character begins.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

class TextFinder {
 public:
  // pattern: Shift-JIS bytes, not empty. Only its single-byte letters match
  // either case; a trail byte that looks like a letter matches only itself.
  explicit TextFinder(std::string_view pattern);

  size_t size() const { return want_.size(); }

  // The first position in [p, p + n) where the pattern's bytes match, or n.
  // Says nothing about character boundaries: see starts_character.
  size_t find(const char* p, size_t n) const;

  // True when the size() bytes at p match the pattern.
  bool matches_at(const char* p) const;

 private:
  // The 32-byte form of find's scan, from i while a whole block fits; the
  // match found, or n with i where it stopped.
  size_t find_in_wide_blocks(const char* p, size_t n, size_t& i) const;

  std::string want_;  // the pattern, its single-byte letters lowered
  std::string fold_;  // 0x20 where want_ holds a single-byte letter, else 0
};

// True when p begins a character of a text whose character starts at
// known_start (p >= known_start), judged by the lead-range bytes just before p.
bool starts_character(const char* known_start, const char* p);

// True when finder matches text somewhere a character begins (text starts
// with a character).
bool text_contains(std::string_view text, const TextFinder& finder);

// A run of bytes that a search matched, [begin, end) of a text.
struct MatchSpan {
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const MatchSpan&) const = default;
};

// Every place in text (which starts with a character) where one of finders
// matches at a character start, overlapping ones joined, in text order.
std::vector<MatchSpan> find_match_spans(std::string_view text, const std::vector<TextFinder>& finders);

}  // namespace zev
