// Runs a search pattern over every entry of the log: one pass of fast byte
// scanning over each entry's own text in the raw log, and one pass over the
// index for the fields, giving one bit per list position.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "index/entry_extents.h"
#include "index/index_record.h"
#include "index/log_scanner.h"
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
  index_unreadable,  // the index (or the entries' extents the scan left) cannot be read
};

// Hears the raw bytes of each matching record, in list order.
using MatchedRecord = std::function<void(const unsigned char* record)>;

class EntrySearch {
 public:
  // log_path: the log; index_path: its index, in list order; extents: where
  // the scan found each entry's text (none: only field terms can be
  // searched); in_log_order: the list is in log order (no threads).
  EntrySearch(std::string log_path, std::string index_path, const EntryExtentFile* extents,
              bool in_log_order = false);

  // False when the entries' text cannot be searched.
  bool prepare() const { return extents_ != nullptr && extents_->usable(); }

  // Fills out with the list positions of the entries for which every term of
  // pattern holds, and hands each matching record to matched when given;
  // out is undefined unless the search is done.
  SearchOutcome search(const SearchPattern& pattern, MatchSet& out, const MatchedRecord& matched = {});

 private:
  std::string log_path_;
  std::string index_path_;
  const EntryExtentFile* extents_;
  bool in_log_order_;
};

// What the pass over the index takes from the text pass: the entries (in
// log order) whose text holds every text term, and where each record's
// entry lies in log order. None for a pattern without text terms.
struct TextMatches {
  const MatchSet* entries = nullptr;
  const EntryPositions* positions = nullptr;
};

// The pass over the index at index_path (in list order): fills out with the
// list positions of the records whose entry is in text (when the pattern
// has text terms) and whose fields hold pattern's field terms, and hands
// each to matched when given. in_log_order says the list is in log order
// (no threads): then only the parts of the index that hold text matches are
// read.
SearchOutcome match_records(const std::string& index_path, const SearchPattern& pattern, TextMatches text,
                            bool in_log_order, MatchSet& out, const MatchedRecord& matched = {});

// How much of the raw log the text pass holds: window bytes read at a time,
// of which lookback lie before the search position. A MiB reads as fast as
// four. Tests use tiny ones.
struct LogWindowSizes {
  size_t window = size_t{1} << 20;
  size_t lookback = size_t{4} << 10;
};

// The text terms of pattern as finders, the one to scan for first: the
// longest, since the longer the text, the fewer places where its first and
// last bytes both match by chance. Empty when it has none.
std::vector<TextFinder> scan_order_finders(const SearchPattern& pattern);

// Hears that the bits of the entries of block, from first on, are set;
// false stops the pass (it then ends as index_unreadable).
using BlockSearched = std::function<bool(uint32_t first, std::span<const EntryExtent> block)>;

// Which of the entries that extents give (in log order) have own text that
// holds every finder: one bit per entry, in log order. The first finder is
// the one scanned for. matched is undefined unless the search is done;
// block_searched, when given, may look at the bits of each block as it is done.
SearchOutcome find_text_entries(const std::string& log_path, ExtentSource& extents,
                                const std::vector<TextFinder>& finders, MatchSet& matched, LogWindowSizes sizes = {},
                                const BlockSearched& block_searched = {});

// The records of a list in log order (no threads) as the scan writes them,
// matched as soon as the text pass has the bits of their entries: the
// search then needs no pass over the index after the scan. The records
// wait in a bounded queue (a few MiB); when it is full, the scan's writer
// waits.
class StreamedMatches : public RecordSink {
 public:
  // pattern: the whole pattern (its field terms are checked here);
  // matched hears each matching record, in list order.
  StreamedMatches(const SearchPattern& pattern, MatchedRecord matched);

  // On the scan's writer thread.
  void records_written(const unsigned char* records, size_t count) override;
  // Every record is written (or no more will be).
  void close();

  // On the text pass's thread, as its BlockSearched: waits for the records
  // of block and hands on those that match. False when a record is not the
  // entry of its place, or the records ended before the entries did.
  bool take(const MatchSet& text, uint32_t first, std::span<const EntryExtent> block);
  // The text pass takes no more: the writer need not wait for it.
  void abandon();

  // Once the text pass has ended: how many records matched.
  uint32_t count() const { return count_; }

 private:
  // 4 MiB. More than an extent block of records, so that the writer never
  // waits for records the text pass cannot take before the next block.
  static constexpr size_t kRecordsWaiting = size_t{1} << 14;

  const SearchPattern& pattern_;
  std::vector<TextFinder> finders_;
  bool fields_ = false;
  MatchedRecord matched_;
  IndexRecord record_;
  uint32_t count_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<unsigned char>> waiting_;  // guarded: runs of whole records
  size_t records_waiting_ = 0;                      // guarded
  bool closed_ = false;                             // guarded
  bool abandoned_ = false;                          // guarded
  // The text pass's own: the run it takes records from, and where in it.
  std::vector<unsigned char> taking_;
  size_t taken_ = 0;
};

}  // namespace zev
