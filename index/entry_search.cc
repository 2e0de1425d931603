#include "index/entry_search.h"

#include <algorithm>
#include <string_view>

#include "index/index_file.h"
#include "index/record_layout.h"
#include "index/text_finder.h"
#include "platform/ascii_case.h"
#include "platform/binary_file.h"
#include "platform/file_window.h"
#include "platform/shift_jis.h"
#include "platform/text_file.h"

namespace zev {

namespace {

constexpr uint64_t kNone = UINT64_MAX;

// A buffer over the raw bytes of the log. The bytes just before the search
// position are kept in it, so that a character boundary is nearly always
// decided without another read. A failed read stays failed: the pass stops
// and reports it.
class LogWindow {
 public:
  explicit LogWindow(LogWindowSizes sizes)
      : window_(std::max<size_t>(sizes.window, 2)), lookback_(std::min(sizes.lookback, window_ / 2)) {}
  bool open(const std::string& path) {
    if (!file_.open(path, OpenMode::read) || !read_.open(path)) return false;
    size_ = read_.size();
    return true;
  }
  uint64_t size() const { return size_; }
  uint64_t base() const { return base_; }
  uint64_t end() const { return base_ + length_; }
  const char* at(uint64_t position) const { return data_ + (position - base_); }
  WindowFailure failure() const { return failure_; }

  // Makes the window hold [position, position + bytes) (less at the end of
  // the log). False on a read error, or when the log has become shorter.
  bool cover(uint64_t position, size_t bytes) {
    if (failure_ != WindowFailure::none) return false;
    uint64_t want_end = std::min(position + bytes, size_);
    if (data_ != nullptr && position >= base_ && want_end <= end()) return true;
    size_t back = std::min(lookback_, window_ > bytes ? window_ - bytes : 0);
    base_ = position > back ? position - back : 0;
    length_ = static_cast<size_t>(std::min<uint64_t>(window_, size_ - base_));
    data_ = read_.read(base_, length_, kTextWindowSlack);
    if (data_ != nullptr) return true;
    failure_ = read_.failure();
    length_ = 0;
    return false;
  }

  // True when a character begins at position (inside the window): the run
  // of lead-range bytes before it is even. A run that reaches back past the
  // window is followed in the file.
  bool starts_character(uint64_t position) {
    const char* p = at(position);
    size_t run = 0;
    while (p - run > data_ && is_lead_byte(static_cast<unsigned char>(*(p - run - 1)))) ++run;
    if (p - run > data_ || base_ == 0) return run % 2 == 0;
    return run_before_is_even(base_, run);
  }

 private:
  // Continues counting a run of lead-range bytes (run so far) backwards
  // from position in the file.
  bool run_before_is_even(uint64_t position, size_t run) {
    char block[4096];
    while (position > 0) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof block, position));
      position -= n;
      if (!file_.read_exact_at(position, block, n)) {
        failure_ = file_.size() < position + n ? WindowFailure::file_shrank : WindowFailure::read_error;
        return false;
      }
      for (size_t i = n; i > 0; --i) {
        if (!is_lead_byte(static_cast<unsigned char>(block[i - 1]))) return run % 2 == 0;
        ++run;
      }
    }
    return run % 2 == 0;
  }

  size_t window_;
  size_t lookback_;
  BinaryFile file_;  // for the rare boundary that needs bytes before the window
  FileWindow read_;
  uint64_t size_ = 0;
  const char* data_ = nullptr;  // the window's first byte
  uint64_t base_ = 0;
  size_t length_ = 0;
  WindowFailure failure_ = WindowFailure::none;
};

SearchOutcome log_failure(WindowFailure failure) {
  return failure == WindowFailure::file_shrank ? SearchOutcome::log_shortened : SearchOutcome::log_unreadable;
}

// The first position in [from, to) where finder matches and a character
// begins, the whole match inside [from, to); kNone when there is none (or
// the log cannot be read).
uint64_t find_in_log(LogWindow& window, const TextFinder& finder, uint64_t from, uint64_t to) {
  const size_t m = finder.size();
  to = std::min(to, window.size());
  uint64_t pos = from;
  while (pos + m <= to) {
    if (!window.cover(pos, m)) return kNone;
    uint64_t end = std::min(to, window.end());
    if (pos + m > end) return kNone;
    const char* p = window.at(pos);
    size_t n = static_cast<size_t>(end - pos);
    for (size_t i = 0;;) {
      size_t k = finder.find(p + i, n - i);
      if (k == n - i) break;
      uint64_t hit = pos + i + k;
      if (window.starts_character(hit)) return hit;
      i += k + 1;
    }
    if (end == to) return kNone;
    pos = end - (m - 1);
  }
  return kNone;
}

constexpr uint32_t kRecordsPerRead = 4096;  // about 1 MiB of the index read at a time

// The number of whole records in the index; false when it cannot be opened.
bool count_records(const std::string& index_path, uint32_t& count) {
  BinaryFile index;
  if (!index.open(index_path, OpenMode::read)) return false;
  count = static_cast<uint32_t>(index.size() / kRecordSize);
  return true;
}

uint32_t raw_offset(const unsigned char* record) { return record_layout::read_u32(record + record_layout::kOffset); }

bool holds_field_terms(const SearchPattern& pattern, const std::vector<TextFinder>& finders, const IndexRecord& record) {
  for (size_t t = 0; t < pattern.terms.size(); ++t) {
    const SearchTerm& term = pattern.terms[t];
    switch (term.kind) {
      case TermKind::text: break;
      case TermKind::conference:
        if (!equals_ignoring_case(text_field(record.conference), term.bytes)) return false;
        break;
      case TermKind::author:
        if (!text_contains(text_field(record.author_id), finders[t]) &&
            !text_contains(text_field(record.author_handle), finders[t]))
          return false;
        break;
      case TermKind::subject:
        if (!text_contains(text_field(record.subject), finders[t])) return false;
        break;
    }
  }
  return true;
}

}  // namespace

std::vector<TextFinder> scan_order_finders(const SearchPattern& pattern) {
  std::vector<TextFinder> finders;
  size_t first = pattern.terms.size();
  for (size_t t = 0; t < pattern.terms.size(); ++t) {
    if (pattern.terms[t].kind != TermKind::text) continue;
    if (first == pattern.terms.size() || pattern.terms[t].bytes.size() > pattern.terms[first].bytes.size()) first = t;
  }
  if (first == pattern.terms.size()) return finders;
  finders.emplace_back(pattern.terms[first].bytes);
  for (size_t t = 0; t < pattern.terms.size(); ++t) {
    if (t != first && pattern.terms[t].kind == TermKind::text) finders.emplace_back(pattern.terms[t].bytes);
  }
  return finders;
}

SearchOutcome find_text_entries(const std::string& log_path, ExtentSource& extents,
                                const std::vector<TextFinder>& finders, MatchSet& matched, LogWindowSizes sizes,
                                const BlockSearched& block_searched) {
  // Sized at once when the count is known: growing on the way would hold
  // the bits twice for a moment.
  matched = MatchSet(extents.known_count());
  LogWindow w(sizes);
  if (!w.open(log_path)) return SearchOutcome::log_not_found;
  uint32_t k = 0;  // the entry's position in log order
  for (;;) {
    const std::span<const EntryExtent> block = extents.next_block();
    if (block.empty()) break;
    matched.extend(static_cast<uint32_t>(k + block.size()));
    const uint32_t first = k;
    for (const EntryExtent& e : block) {
      // An entry that ends past the end: the log was cut short since it was
      // indexed (rotated or truncated), and its index no longer describes it.
      if (e.end() > w.size()) return SearchOutcome::log_shortened;
      bool all = !finders.empty();
      for (size_t f = 0; f < finders.size() && all; ++f) all = find_in_log(w, finders[f], e.offset, e.end()) != kNone;
      if (w.failure() != WindowFailure::none) return log_failure(w.failure());
      if (all) matched.add(k);
      ++k;
    }
    if (block_searched && !block_searched(first, block)) return SearchOutcome::index_unreadable;
  }
  if (extents.failed()) return SearchOutcome::index_unreadable;
  matched.finish();
  return SearchOutcome::done;
}

EntrySearch::EntrySearch(std::string log_path, std::string index_path, const EntryExtentFile* extents,
                         bool in_log_order)
    : log_path_(std::move(log_path)),
      index_path_(std::move(index_path)),
      extents_(extents),
      in_log_order_(in_log_order) {}

SearchOutcome EntrySearch::search(const SearchPattern& pattern, MatchSet& out, const MatchedRecord& matched) {
  const std::vector<TextFinder> finders = scan_order_finders(pattern);
  if (finders.empty()) return match_records(index_path_, pattern, {}, in_log_order_, out, matched);
  uint32_t records = 0;  // a missing index is told before the log is read
  if (!prepare() || !count_records(index_path_, records)) return SearchOutcome::index_unreadable;
  EntryExtentFile::Reader extents(*extents_);
  MatchSet text_matched;
  SearchOutcome outcome = find_text_entries(log_path_, extents, finders, text_matched);
  if (outcome != SearchOutcome::done) return outcome;
  return match_records(index_path_, pattern, {&text_matched, &extents_->positions()}, in_log_order_, out, matched);
}

namespace {

// The records of index from first on, up to count of them, read at once;
// nullptr when they cannot be read.
const unsigned char* read_records(FileWindow& index, uint32_t first, size_t count) {
  return reinterpret_cast<const unsigned char*>(index.read(uint64_t{first} * kRecordSize, count * kRecordSize));
}

}  // namespace

SearchOutcome match_records(const std::string& index_path, const SearchPattern& pattern, TextMatches text,
                            bool in_log_order, MatchSet& out, const MatchedRecord& matched) {
  std::vector<TextFinder> finders;
  for (const SearchTerm& t : pattern.terms) finders.emplace_back(t.bytes);
  size_t text_terms = 0;
  for (const SearchTerm& t : pattern.terms) text_terms += t.kind == TermKind::text ? 1 : 0;
  const bool by_text = text_terms > 0;
  if (by_text && (text.entries == nullptr || text.positions == nullptr)) return SearchOutcome::index_unreadable;
  const bool fields = pattern.terms.size() > text_terms;

  FileWindow index;
  if (!index.open(index_path)) return SearchOutcome::index_unreadable;
  const uint32_t records = static_cast<uint32_t>(index.size() / kRecordSize);
  out = MatchSet(records);
  if (by_text && text.entries->count() == 0) {
    out.finish();
    return SearchOutcome::done;
  }
  IndexRecord record;
  // Whether the record (its raw bytes) matches; its entry found from its offset and seq.
  auto holds = [&](const unsigned char* raw) {
    if (by_text) {
      const uint32_t at = text.positions->log_position(raw_offset(raw), record_layout::read_u16(raw + record_layout::kSeq));
      if (at == EntryPositions::kNoPosition || !text.entries->contains(at)) return false;
    }
    if (fields) {
      decode_record(raw, record);
      if (!holds_field_terms(pattern, finders, record)) return false;
    }
    return true;
  };

  if (by_text && in_log_order) {
    // List position and log position are one: only the runs of records
    // that hold text matches are read, and each of those records is checked
    // to be the entry it stands for. One that is not tells of an index
    // that is not the scan's; what was handed on cannot be taken back.
    for (uint32_t first = 0; first < records; first += kRecordsPerRead) {
      const uint32_t stop = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{first} + kRecordsPerRead, records));
      uint32_t i = text.entries->first_from(first);
      if (i == kNoMatch || i >= stop) continue;
      const unsigned char* bytes = read_records(index, first, stop - first);
      if (bytes == nullptr) return SearchOutcome::index_unreadable;
      for (; i != kNoMatch && i < stop; i = text.entries->next_after(i)) {
        const unsigned char* raw = bytes + size_t{i - first} * kRecordSize;
        if (text.positions->log_position(raw_offset(raw), record_layout::read_u16(raw + record_layout::kSeq)) != i)
          return SearchOutcome::index_unreadable;
        if (fields) {
          decode_record(raw, record);
          if (!holds_field_terms(pattern, finders, record)) continue;
        }
        out.add(i);
        if (matched) matched(raw);
      }
    }
    out.finish();
    return SearchOutcome::done;
  }

  for (uint32_t first = 0; first < records; first += kRecordsPerRead) {
    const uint32_t stop = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{first} + kRecordsPerRead, records));
    const unsigned char* bytes = read_records(index, first, stop - first);
    if (bytes == nullptr) return SearchOutcome::index_unreadable;
    for (uint32_t i = first; i < stop; ++i) {
      const unsigned char* raw = bytes + size_t{i - first} * kRecordSize;
      if (!holds(raw)) continue;
      out.add(i);
      if (matched) matched(raw);
    }
  }
  out.finish();
  return SearchOutcome::done;
}

StreamedMatches::StreamedMatches(const SearchPattern& pattern, MatchedRecord matched)
    : pattern_(pattern), matched_(std::move(matched)) {
  for (const SearchTerm& t : pattern.terms) {
    finders_.emplace_back(t.bytes);
    fields_ = fields_ || t.kind != TermKind::text;
  }
}

void StreamedMatches::records_written(const unsigned char* records, size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return records_waiting_ < kRecordsWaiting || abandoned_; });
  if (abandoned_) return;
  waiting_.emplace_back(records, records + count * kRecordSize);
  records_waiting_ += count;
  changed_.notify_all();
}

void StreamedMatches::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void StreamedMatches::abandon() {
  std::lock_guard lock(mutex_);
  abandoned_ = true;
  waiting_.clear();
  changed_.notify_all();
}

bool StreamedMatches::take(const MatchSet& text, uint32_t first, std::span<const EntryExtent> block) {
  for (size_t n = 0; n < block.size(); ++n) {
    if (taken_ == taking_.size()) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !waiting_.empty() || closed_ || abandoned_; });
      if (waiting_.empty()) return false;  // the records ended first
      taking_ = std::move(waiting_.front());
      waiting_.pop_front();
      records_waiting_ -= taking_.size() / kRecordSize;
      taken_ = 0;
      changed_.notify_all();
    }
    const unsigned char* raw = taking_.data() + taken_;
    taken_ += kRecordSize;
    // The list is the scan's own order: record k is entry k.
    if (raw_offset(raw) != block[n].offset) return false;
    if (!text.contains(first + static_cast<uint32_t>(n))) continue;
    if (fields_) {
      decode_record(raw, record_);
      if (!holds_field_terms(pattern_, finders_, record_)) continue;
    }
    ++count_;
    if (matched_) matched_(raw);
  }
  return true;
}

}  // namespace zev
