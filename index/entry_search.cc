#include "index/entry_search.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <memory>

#include "index/index_file.h"
#include "index/record_layout.h"
#include "index/log_scanner.h"
#include "index/text_finder.h"
#include "platform/binary_file.h"
#include "platform/file_window.h"
#include "platform/ascii_case.h"
#include "platform/shift_jis.h"
#include "platform/text_file.h"
#include "platform/text_mode_bytes.h"

namespace zev {

namespace {

constexpr uint64_t kNone = UINT64_MAX;

// A buffer over the raw bytes of the log. The bytes just before the search
// position are kept in it, so that a character boundary is nearly always
// decided without another read. The reading of an entry's text goes
// through it too (as a TextFeed), so that the log is read once. A failed
// read stays failed: the pass stops and reports it.
class LogWindow : public TextFeed {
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

  ReadStatus window_at(uint64_t position, TextWindow& window) override {
    if (position >= size_) return ReadStatus::end;
    if (!cover(position, 1)) return ReadStatus::error;
    window = TextWindow{data_, length_, base_};
    return ReadStatus::ok;
  }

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

// Hands the raw bytes of every record of the index, in file order, to
// record_read(i, bytes), reading many records with one call. False when the
// index cannot be read.
template <typename RecordRead>
bool for_each_raw_record(const std::string& index_path, RecordRead record_read) {
  constexpr size_t kRecordsPerMap = 4096;  // about 1 MiB read at a time
  FileWindow index;
  if (!index.open(index_path)) return false;
  const uint64_t records = index.size() / kRecordSize;
  for (uint64_t first = 0; first < records; first += kRecordsPerMap) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(kRecordsPerMap, records - first));
    const char* bytes = index.read(first * kRecordSize, count * kRecordSize);
    if (bytes == nullptr) return false;
    for (size_t k = 0; k < count; ++k) {
      record_read(static_cast<uint32_t>(first + k), reinterpret_cast<const unsigned char*>(bytes) + k * kRecordSize);
    }
  }
  return true;
}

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

// Index of the longest text term: the longer the text, the fewer places
// where its first and last bytes both match by chance.
size_t scanned_term(const SearchPattern& pattern) {
  size_t best = pattern.terms.size();
  for (size_t t = 0; t < pattern.terms.size(); ++t) {
    if (pattern.terms[t].kind != TermKind::text) continue;
    if (best == pattern.terms.size() || pattern.terms[t].bytes.size() > pattern.terms[best].bytes.size()) best = t;
  }
  return best;
}

// True when an article that begins at start, whose body has at least lines
// display lines, has text past its first length bytes (all in the window).
// Every display line ends at a line end or takes 79 raw bytes or more, so
// fewer body lines than that count end inside them. The header lines count
// as body lines here, which only makes the answer true less often. False
// also where a 0x1A byte ends the text.
bool body_reaches(const char* start, size_t length, uint8_t lines) {
  const size_t wrapped = length / 79;
  if (lines == 0 || wrapped >= lines) return false;
  const size_t room = lines - wrapped;  // line ends that may still come
  size_t line_ends = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // Line ends are counted per byte lane, and the lanes summed every 16
  // blocks (no lane can pass 255 by then).
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i end = _mm_set1_epi8(kTextEnd);
  const __m128i zero = _mm_setzero_si128();
  auto lanes_sum = [&](__m128i lanes) {
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    return static_cast<size_t>(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  };
  __m128i lanes = zero;
  int blocks = 0;
  for (; i + 16 <= length; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, end)) != 0) return false;
    lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, lf));
    if (++blocks == 16) {
      line_ends += lanes_sum(lanes);
      if (line_ends >= room) return false;
      lanes = zero;
      blocks = 0;
    }
  }
  line_ends += lanes_sum(lanes);
#endif
  for (; i < length; ++i) {
    if (start[i] == kTextEnd) return false;
    line_ends += start[i] == '\n';
  }
  return line_ends < room;
}

}  // namespace

uint8_t known_body_lines(const unsigned char* record) {
  // A mail's pieces are counted otherwise: any conference named so is left
  // to the reading.
  constexpr std::string_view kInbox = "inbox";
  if (std::string_view(reinterpret_cast<const char*>(record + record_layout::kConference), kInbox.size()) == kInbox)
    return 0;
  const int16_t lines = static_cast<int16_t>(record_layout::read_u16(record + record_layout::kLines));
  return lines <= 0 ? 0 : static_cast<uint8_t>(std::min<int16_t>(lines, 255));
}

SearchOutcome find_text_entries(const std::string& log_path, const std::vector<uint32_t>& starts,
                                const std::vector<uint8_t>& body_lines, const std::vector<TextFinder>& finders,
                                MatchSet& matched, LogWindowSizes sizes) {
  matched = MatchSet(static_cast<uint32_t>(starts.size()));
  if (starts.empty() || finders.empty()) {
    matched.finish();
    return SearchOutcome::done;
  }
  LogWindow w(sizes);
  TextReader text;
  if (!w.open(log_path) || !text.open(log_path)) return SearchOutcome::log_not_found;
  // An entry that begins past the end: the log was cut short since it was
  // indexed (rotated or truncated), and its index no longer describes it.
  if (starts.back() >= w.size()) return SearchOutcome::log_shortened;
  const TextFinder& scanned = finders.front();
  size_t r = 0;  // the entry that holds the hit
  uint64_t pos = starts.front();
  for (;;) {
    uint64_t hit = find_in_log(w, scanned, pos, w.size());
    if (hit == kNone) break;
    while (r + 1 < starts.size() && starts[r + 1] <= hit) ++r;
    const uint64_t next_entry = r + 1 < starts.size() ? starts[r + 1] : kNone;
    const uint64_t hit_end = hit + scanned.size();
    // Most hits of a frequent word lie well inside a body: counted in the
    // window, without reading the entry again.
    if (finders.size() == 1 && !body_lines.empty() && starts[r] >= w.base() && hit_end <= next_entry &&
        body_reaches(w.at(starts[r]), static_cast<size_t>(hit_end - starts[r]), body_lines[r])) {
      matched.add(static_cast<uint32_t>(r));
      if (next_entry == kNone) break;
      pos = next_entry;
      continue;
    }
    text.read_through(&w);  // what the reader held of the window may have moved
    // With one term, that the text reaches past the hit is enough to know;
    // other terms are searched in the whole text.
    const uint64_t enough = finders.size() == 1 ? hit + scanned.size() : UINT64_MAX;
    const uint64_t r_end = std::min(entry_text_end(text, starts[r], enough), std::min(next_entry, w.size()));
    if (w.failure() != WindowFailure::none) break;
    if (hit + scanned.size() <= r_end) {
      bool all = true;
      for (size_t f = 1; f < finders.size() && all; ++f) all = find_in_log(w, finders[f], starts[r], r_end) != kNone;
      if (all) matched.add(static_cast<uint32_t>(r));
    }
    // Either way nothing more of entry r is needed: its other hits give the
    // same answer, and the stray text after its end holds no entry's text.
    if (next_entry == kNone) break;
    pos = next_entry;
  }
  if (w.failure() != WindowFailure::none) return log_failure(w.failure());
  matched.finish();
  return SearchOutcome::done;
}

EntrySearch::EntrySearch(std::string log_path, std::string index_path)
    : log_path_(std::move(log_path)), index_path_(std::move(index_path)) {}

bool EntrySearch::load_entry_starts() {
  if (starts_loaded_) return true;
  uint32_t records = 0;
  if (!count_records(index_path_, records)) return false;
  starts_.clear();
  body_lines_.clear();
  starts_.reserve(records);  // no doubling on the way: the table is the search's largest part
  body_lines_.reserve(records);
  if (!for_each_raw_record(index_path_, [&](uint32_t, const unsigned char* r) {
        starts_.push_back(raw_offset(r));
        body_lines_.push_back(known_body_lines(r));
      }))
    return false;
  // An index in log order (no threads) is the table as it stands; another
  // order is sorted, and the line counts found again by position.
  if (std::adjacent_find(starts_.begin(), starts_.end(), std::greater_equal<uint32_t>()) != starts_.end()) {
    std::sort(starts_.begin(), starts_.end());
    starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
    body_lines_.assign(starts_.size(), 0);
    if (!for_each_raw_record(index_path_, [&](uint32_t, const unsigned char* r) {
          const uint32_t at = log_position(raw_offset(r), record_layout::read_u16(r + record_layout::kSeq));
          if (at != kNoMatch) body_lines_[at] = known_body_lines(r);
        }))
      return false;
  }
  starts_loaded_ = true;
  return true;
}

uint32_t EntrySearch::log_position(uint32_t offset, uint16_t seq) const {
  // The scan wrote seq as the low 16 bits of the log position: only every
  // 65536th entry from seq on can be the one, and those few are searched.
  constexpr size_t kStride = size_t{1} << 16;
  if (seq < starts_.size()) {
    size_t low = 0;
    size_t high = (starts_.size() - seq + kStride - 1) / kStride;  // candidates seq + k * kStride, k < high
    while (low < high) {
      size_t mid = (low + high) / 2;
      uint32_t at = starts_[seq + mid * kStride];
      if (at == offset) return static_cast<uint32_t>(seq + mid * kStride);
      if (at < offset) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
  }
  // A seq that does not fit: the whole table.
  auto it = std::lower_bound(starts_.begin(), starts_.end(), offset);
  return it != starts_.end() && *it == offset ? static_cast<uint32_t>(it - starts_.begin()) : kNoMatch;
}

SearchOutcome EntrySearch::search(const SearchPattern& pattern, MatchSet& out) {
  std::vector<TextFinder> finders;
  for (const SearchTerm& t : pattern.terms) finders.emplace_back(t.bytes);

  MatchSet text_matched;  // in log order
  size_t text_terms = 0;
  for (const SearchTerm& t : pattern.terms) text_terms += t.kind == TermKind::text ? 1 : 0;
  const bool text = text_terms > 0;
  if (text) {
    if (!load_entry_starts()) return SearchOutcome::index_unreadable;
    std::vector<TextFinder> text_finders;
    size_t first = scanned_term(pattern);
    text_finders.push_back(finders[first]);
    for (size_t t = 0; t < pattern.terms.size(); ++t) {
      if (t != first && pattern.terms[t].kind == TermKind::text) text_finders.push_back(finders[t]);
    }
    SearchOutcome outcome = find_text_entries(log_path_, starts_, body_lines_, text_finders, text_matched);
    if (outcome != SearchOutcome::done) return outcome;
  }

  uint32_t records = 0;
  if (!count_records(index_path_, records)) return SearchOutcome::index_unreadable;
  out = MatchSet(records);
  if (text && text_matched.count() == 0) {
    out.finish();
    return SearchOutcome::done;
  }
  const bool fields = pattern.terms.size() > text_terms;
  IndexRecord record;
  uint32_t previous = kNoMatch;  // log position of the record before
  bool read = for_each_raw_record(index_path_, [&](uint32_t i, const unsigned char* raw) {
    if (i >= out.size()) return;
    if (text) {
      // Records that follow one another in the log often do in the list too.
      const uint32_t offset = raw_offset(raw);
      const uint32_t next = previous + 1;
      previous = next < starts_.size() && starts_[next] == offset
                     ? next
                     : log_position(offset, record_layout::read_u16(raw + record_layout::kSeq));
      if (!text_matched.contains(previous)) return;
    }
    if (fields) {
      decode_record(raw, record);
      if (!holds_field_terms(pattern, finders, record)) return;
    }
    out.add(i);
  });
  if (!read) return SearchOutcome::index_unreadable;
  out.finish();
  return SearchOutcome::done;
}

}  // namespace zev
