// Runs a search pattern over every entry of the log: one pass of fast byte
// scanning over the raw log for the entries' text, and one pass over the
// index for the fields, giving one bit per list position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "index/match_set.h"
#include "index/search_pattern.h"
#include "index/text_finder.h"

namespace zev {

// How a search ended.
enum class SearchOutcome {
  done,
  log_not_found,     // the log cannot be opened
  log_unreadable,    // reading the log failed
  log_shortened,     // the log is shorter than when it was indexed (rotated or truncated)
  index_unreadable,  // the index cannot be read
};

// Where every entry of the log begins, in log order: the offsets of the
// index's records, sorted (4 bytes an entry). Built once, on the first
// search that needs the entries' text.
class EntrySearch {
 public:
  // log_path: the log; index_path: its index, in list order.
  EntrySearch(std::string log_path, std::string index_path);

  // Builds the entry table now (a screen can do it while a pattern is
  // typed), so that the first search is only the pass. False when the index
  // cannot be read.
  bool prepare() { return load_entry_starts(); }

  // Fills out with the list positions of the entries for which every term of
  // pattern holds; out is undefined unless the search is done.
  SearchOutcome search(const SearchPattern& pattern, MatchSet& out);

 private:
  bool load_entry_starts();
  // The position in log order of the entry that begins at offset, whose
  // record's seq is seq; kNoMatch when no entry begins there.
  uint32_t log_position(uint32_t offset, uint16_t seq) const;

  std::string log_path_;
  std::string index_path_;
  std::vector<uint32_t> starts_;     // entry offsets in log order
  std::vector<uint8_t> body_lines_;  // for each, as find_text_entries takes them
  bool starts_loaded_ = false;
};

// How much of the raw log the text pass holds: window bytes read at a time,
// of which lookback lie before the search position. A MiB reads as fast as
// four and leaves room for the entry table of a 4 GiB log. Tests use tiny
// ones.
struct LogWindowSizes {
  size_t window = size_t{1} << 20;
  size_t lookback = size_t{4} << 10;
};

// Which entries among starts (ascending, the offsets of every entry) have
// own text that holds every finder: one bit per entry of starts, in log
// order. The first finder is the one scanned for. body_lines, when not
// empty, holds for each entry a count its body has at least (an article's
// display lines, at most 255; 0 for a mail or no body): a hit that fewer
// lines than that can reach is inside the text without reading the entry.
// matched is undefined unless the search is done.
SearchOutcome find_text_entries(const std::string& log_path, const std::vector<uint32_t>& starts,
                                const std::vector<uint8_t>& body_lines, const std::vector<TextFinder>& finders,
                                MatchSet& matched, LogWindowSizes sizes = {});

// The body_lines value of an index record (its raw bytes).
uint8_t known_body_lines(const unsigned char* record);

}  // namespace zev
