#include "index/entry_table.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "index/article_rows.h"
#include "index/display_line_reader.h"
#include "index/line_fields.h"
#include "index/log_line.h"
#include "index/mail_scanner.h"
#include "platform/sjis_texts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zev {

namespace {

// A scratch field byte no write leaves behind the bytes it writes: a write
// ends in its NUL, so the last byte that differs from it ends the write.
constexpr char kUnwritten = 1;
// An odd line counts for more display lines than any body has, so that no
// body found by the counts reaches over one.
constexpr uint32_t kOddLineCount = uint32_t{1} << 15;

char* field_at(IndexRecord& record, size_t field) {
  switch (field) {
    case 0: return record.conference;
    case 1: return record.author_id;
    case 2: return record.author_handle;
    default: return record.subject;
  }
}

constexpr size_t kFieldWidths[kParsedFields] = {sizeof IndexRecord::conference, sizeof IndexRecord::author_id,
                                                sizeof IndexRecord::author_handle, sizeof IndexRecord::subject};
// Most field bytes one entry writes.
constexpr size_t kMostFieldBytes = kFieldWidths[0] + kFieldWidths[1] + kFieldWidths[2] + kFieldWidths[3];

// Bytes written from the start of a scratch field filled with kUnwritten.
size_t written_length(const char* field, size_t width) {
#if defined(__SSE2__)
  // 16 bytes at a time from the end; the last look overlaps the one before.
  const __m128i unwritten = _mm_set1_epi8(kUnwritten);
  for (size_t end = width; end >= 16;) {
    const size_t from = end - 16;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + from));
    const unsigned written = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, unwritten))) & 0xFFFF;
    if (written != 0) return from + 32 - static_cast<size_t>(__builtin_clz(written));
    if (from == 0) return 0;
    end = from >= 16 ? from : 16;
  }
#endif
  size_t n = width;
  while (n > 0 && field[n - 1] == kUnwritten) --n;
  return n;
}

class Lines {
 public:
  Lines(const char* data, const LineTable& table) : data_(data), table_(table) {}
  size_t size() const { return table_.lines.size(); }
  const LineEntry& operator[](size_t i) const { return table_.lines[i]; }
  uint32_t start(size_t i) const { return i == 0 ? table_.first : table_.lines[i - 1].end; }
  // The line's text, line end left out; the line must be a plain one.
  std::string_view text(size_t i) const {
    const uint32_t begin = start(i);
    const uint32_t end = table_.lines[i].end;
    const uint32_t line_end = (table_.lines[i].flags & kLineCrLf) != 0 ? 2 : 1;
    return {data_ + begin, end - begin - line_end};
  }
  // True when the scan reads line i whole, as the table shows it: a plain
  // line that comes in one piece.
  bool read_whole(size_t i) const {
    return (table_.lines[i].flags & kLineOdd) == 0 && text(i).size() + 1 <= kLogLineBytes;
  }
  // Line i as the scan's line reader gives it: CR dropped, LF kept.
  void load(size_t i, LogLine& line) const {
    const std::string_view t = text(i);
    std::memcpy(line.bytes, t.data(), t.size());
    line.bytes[t.size()] = '\n';
    line.bytes[t.size() + 1] = '\0';
    line.length = t.size() + 1;
  }

 private:
  const char* data_;
  const LineTable& table_;
};

// The "行" form's pieces of a plain line with `text` bytes before its line
// end; tail_uncounted when its last piece is the line end alone after a
// whole piece, which does not count.
uint32_t mail_pieces(size_t text, bool& tail_uncounted) {
  const size_t total = text + 1;
  tail_uncounted = total > 1 && total % kMailPieceBytes == 1;
  return static_cast<uint32_t>((total + kMailPieceBytes - 1) / kMailPieceBytes - (tail_uncounted ? 1 : 0));
}

// A body line's display lines after a line whose last display line had
// previous bytes; kOddLineCount for an odd line.
uint32_t display_lines_after(const LineEntry& e, uint8_t previous) {
  if ((e.flags & kLineOdd) != 0) return kOddLineCount;
  return (e.flags & kLineEmpty) != 0 && previous == kDisplayLineBytes ? 0 : e.display_lines;
}

// The display lines and mail pieces before each line of the stretch,
// counted as far as a body that runs long needs them and kept, so that a
// stretch of entries inside one long body does not walk the rest of the
// stretch for each. display[i]: the display lines of the lines before i,
// each counted as a body line that follows another; pieces[i] the same in
// the "行" form's pieces.
struct ChunkCounts {
  std::vector<uint32_t>& display;
  std::vector<uint32_t>& pieces;
  bool previous_whole = false;  // the last plain line counted in pieces ended in a whole piece
  // Body lines left to walk one by one before the counts are used instead:
  // a few times the stretch's lines, which bodies one after the other never
  // use up, and entries inside one long body soon do.
  size_t walk_left = 0;
};

// Times its lines a stretch's bodies may be walked.
constexpr size_t kWalksPerLine = 4;

// Counts display lines before each line on from those counted, up to line
// upto and then on while the count is below target, at most to the table's end.
void count_display_lines_to(const Lines& lines, std::vector<uint32_t>& counts, size_t upto, uint32_t target) {
  if (counts.empty()) counts.push_back(0);
  size_t i = counts.size() - 1;
  uint32_t count = counts[i];
  uint8_t previous = i == 0 ? 0 : lines[i - 1].last_length;
  for (; i < lines.size() && (i < upto || count < target); ++i) {
    count += display_lines_after(lines[i], previous);
    previous = lines[i].last_length;
    counts.push_back(count);
  }
}

// As count_display_lines_to for the pieces.
void count_mail_pieces_to(const Lines& lines, ChunkCounts& counts, size_t upto, uint32_t target) {
  std::vector<uint32_t>& pieces = counts.pieces;
  if (pieces.empty()) pieces.push_back(0);
  size_t i = pieces.size() - 1;
  uint32_t count = pieces[i];
  for (; i < lines.size() && (i < upto || count < target); ++i) {
    uint32_t c = kOddLineCount;
    if ((lines[i].flags & kLineOdd) == 0) {
      const size_t text = lines.text(i).size();
      bool tail_uncounted = false;
      c = mail_pieces(text, tail_uncounted);
      if (text == 0 && counts.previous_whole) c = 0;
      counts.previous_whole = (text + 1) % kMailPieceBytes == 0;
    }
    count += c;
    pieces.push_back(count);
  }
}

// The line after a body of `want` that begins at line first, whose own
// count is own, by counts as above (extended by count_to(upto, target) as
// far as the body needs), when the body ends with a line; 0 when it ends
// inside one or past the table.
template <typename CountTo>
size_t line_after_counted_body(const std::vector<uint32_t>& counts, size_t first, uint32_t own, uint32_t want,
                               CountTo count_to) {
  count_to(first + 1, 0);
  const uint32_t target = counts[first + 1] + (want - own);
  count_to(first + 2, target);
  auto reached = std::lower_bound(counts.begin() + static_cast<ptrdiff_t>(first) + 2, counts.end(), target);
  if (reached == counts.end() || *reached != target) return 0;
  return static_cast<size_t>(reached - counts.begin());
}

// The line after a body of `body` display lines that begins at line first,
// when the body ends with a line; 0 when it ends inside one or past the
// table. The first line of a body counts its own display lines.
size_t line_after_article_body(const Lines& lines, ChunkCounts& counts, size_t first, int32_t body) {
  const uint32_t want = static_cast<uint32_t>(body);
  const uint32_t own = lines[first].display_lines;
  uint32_t count = own;
  uint8_t previous = lines[first].last_length;
  for (size_t j = first + 1;; ++j) {
    if (count >= want) return count == want ? j : 0;
    if (j >= lines.size()) return 0;
    if (counts.walk_left == 0) break;
    --counts.walk_left;
    count += display_lines_after(lines[j], previous);
    previous = lines[j].last_length;
  }
  return line_after_counted_body(counts.display, first, own, want, [&](size_t upto, uint32_t target) {
    count_display_lines_to(lines, counts.display, upto, target);
  });
}

// As line_after_article_body for the "行" form's pieces.
size_t line_after_mail_body(const Lines& lines, ChunkCounts& counts, size_t first, int32_t body) {
  const uint32_t want = static_cast<uint32_t>(body);
  bool tail_uncounted = false;
  size_t text = lines.text(first).size();
  const uint32_t own = mail_pieces(text, tail_uncounted);
  uint32_t count = own;
  for (size_t j = first + 1;; ++j) {
    if (count >= want) return count == want ? j : 0;
    if (j >= lines.size() || (lines[j].flags & kLineOdd) != 0) return 0;
    if (counts.walk_left == 0) break;
    --counts.walk_left;
    // The line end alone after a line that ended in a whole piece counts for nothing.
    const bool previous_whole = (text + 1) % kMailPieceBytes == 0;
    text = lines.text(j).size();
    if (!(text == 0 && previous_whole)) count += mail_pieces(text, tail_uncounted);
  }
  return line_after_counted_body(counts.pieces, first, own, want, [&](size_t upto, uint32_t target) {
    count_mail_pieces_to(lines, counts, upto, target);
  });
}

// Bytes of line i's line end.
uint8_t line_end_bytes(const Lines& lines, size_t i) {
  return static_cast<uint8_t>(lines[i].end - lines.start(i) - lines.text(i).size());
}

// Sets where the scan goes on after a body of `body` display lines that
// begins at line first, or that the scan must pass over it itself.
void find_article_body_end(const Lines& lines, ChunkCounts& counts, size_t first, int32_t body, ParsedEntry& entry) {
  entry.resume_line = static_cast<uint32_t>(first);
  entry.body_left = true;
  if (first >= lines.size() || (lines[first].flags & kLineOdd) != 0) return;
  const size_t after = line_after_article_body(lines, counts, first, body);
  if (after == 0) return;
  entry.body_left = false;
  entry.resume_line = static_cast<uint32_t>(after);
  // The line end after a last display line of 80 bytes is not read.
  const LineEntry& last = lines[after - 1];
  if (last.last_length == 1 && (last.flags & kLineEmpty) == 0) entry.text_end_back = line_end_bytes(lines, after - 1);
}

// As find_article_body_end for the "行" form's pieces.
void find_mail_body_end(const Lines& lines, ChunkCounts& counts, size_t first, int32_t body, ParsedEntry& entry) {
  entry.resume_line = static_cast<uint32_t>(first);
  entry.body_left = true;
  if (first >= lines.size() || (lines[first].flags & kLineOdd) != 0) return;
  const size_t after = line_after_mail_body(lines, counts, first, body);
  if (after == 0) return;
  entry.body_left = false;
  entry.resume_line = static_cast<uint32_t>(after);
  bool tail_uncounted = false;
  mail_pieces(lines.text(after - 1).size(), tail_uncounted);
  if (tail_uncounted) entry.text_end_back = line_end_bytes(lines, after - 1);
}

// Counts the display lines of another mail's body from line first up to
// the next line that begins with "=== ", where the scan goes on; or leaves
// the body to the scan when a display line inside a line could begin so, or
// the body runs past the table.
void count_mail_body(const Lines& lines, size_t first, ParsedEntry& entry) {
  constexpr std::string_view kNextEntry = "=== ";
  entry.resume_line = static_cast<uint32_t>(first);
  entry.body_left = true;
  uint32_t count = 0;
  uint8_t previous = 0;
  for (size_t j = first; j < lines.size(); ++j) {
    if ((lines[j].flags & kLineOdd) != 0) return;
    const std::string_view text = lines.text(j);
    if (text.starts_with(kNextEntry)) {
      entry.lines = static_cast<int16_t>(count);
      entry.body_left = false;
      entry.resume_line = static_cast<uint32_t>(j);
      return;
    }
    if (lines[j].display_lines > 1 && text.find(kNextEntry, 1) != std::string_view::npos) return;
    count += j == first ? lines[j].display_lines : display_lines_after(lines[j], previous);
    previous = lines[j].last_length;
  }
}

// Reads the article whose header line is line i into record as the scan
// would; false when the stretch's lines do not settle it.
bool parse_article(const Lines& lines, ChunkCounts& counts, size_t i, IndexRecord& record,
                   ParsedEntry& entry) {
  LogLine line;
  lines.load(i, line);
  bool size_line_follows = false;
  size_t size_from = read_header_fields(record, line.view(), size_line_follows);
  size_t j = i + 1;
  if (size_line_follows) {
    if (j >= lines.size() || (lines[j].flags & kLineLooked) != 0) return false;
    lines.load(j++, line);
    size_from = 0;
  }
  record.lines = size_from == kNotFound ? 0 : size_part_lines(line.view(), size_from);
  // The header part: up to the separator or a line that ends the article.
  // It ends at the next line that may begin an entry, or it is left to the
  // scan, so that no line is read for more than one entry.
  bool separator = false;
  for (;; ++j) {
    if (j >= lines.size()) return false;
    const uint8_t flags = lines[j].flags;
    if ((flags & kLineLooked) != 0) return false;
    if ((flags & kLineIdle) != 0) continue;
    if ((flags & kLineSeparator) != 0) {
      separator = true;
      break;
    }
    lines.load(j, line);
    if (apply_header_part_line(record, line)) break;
  }
  entry.resume_line = static_cast<uint32_t>(j + 1);
  if (separator && record.lines > 0) find_article_body_end(lines, counts, j + 1, record.lines, entry);
  entry.lines = record.lines;
  return true;
}

// As parse_article for the mail whose header line is line i.
bool parse_mail(const Lines& lines, ChunkCounts& counts, size_t i, IndexRecord& record, ParsedEntry& entry) {
  LogLine line;
  lines.load(i, line);
  const MailForm form = mail_form(line);
  read_mail_header(record, line, form);
  // The header part, up to its separator, with no line that may begin an
  // entry, as above.
  size_t j = i + 1;
  for (;; ++j) {
    if (j >= lines.size()) return false;
    const uint8_t flags = lines[j].flags;
    if ((flags & kLineLooked) != 0) return false;
    if ((flags & kLineSeparator) != 0) break;
    if ((flags & kLineIdle) != 0) continue;
    if (lines.text(j).starts_with(sjis::kSubjectLabel)) {
      lines.load(j, line);
      set_subject_from(record, line);
    }
  }
  set_text_field(record.conference, std::string_view("inbox"));
  entry.lines = record.lines;
  if (form == MailForm::line_count) {
    entry.body = ParsedBody::mail_pieces;
    entry.resume_line = static_cast<uint32_t>(j + 1);
    if (record.lines > 0) find_mail_body_end(lines, counts, j + 1, record.lines, entry);
  } else {
    entry.body = ParsedBody::mail_to_next;
    count_mail_body(lines, j + 1, entry);
  }
  return true;
}

}  // namespace

void build_entry_table(const char* data, const LineTable& table, EntryTable& entries) {
  entries.entries.clear();
  entries.text.clear();
  entries.heads.clear();
  entries.counts.clear();
  entries.pieces.clear();
  // Room for the most at once: the arrays never grow by doubling, and so
  // never hold more than their budget.
  entries.entries.reserve(kMaxParsedEntries);
  entries.text.reserve(kMaxParsedText);
  entries.heads.reserve(kMaxTableLines);
  entries.counts.reserve(kMaxTableLines + 1);
  entries.pieces.reserve(kMaxTableLines + 1);
  entries.run_last.reserve(kMaxParsedEntries);
  const Lines lines(data, table);
  ChunkCounts counts{entries.counts, entries.pieces};
  counts.walk_left = kWalksPerLine * lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if ((lines[i].flags & kLineLooked) != 0) entries.heads.push_back(static_cast<uint32_t>(i));
  }
  const std::vector<uint32_t>& heads = entries.heads;
  for (size_t h = 0; h < heads.size(); ++h) {
    const uint32_t i = heads[h];
    if (entries.entries.size() == kMaxParsedEntries || entries.text.size() + kMostFieldBytes > kMaxParsedText) break;
    if ((lines[i].flags & kLineOdd) != 0 || !lines.read_whole(i)) continue;
    const std::string_view text = lines.text(i);
    if (!text.starts_with(kEntryHead)) continue;
    const bool mail = is_mail_header(text);
    if (!mail && !is_article_header(text)) continue;
    IndexRecord record;
    for (size_t f = 0; f < kParsedFields; ++f) std::memset(field_at(record, f), kUnwritten, kFieldWidths[f]);
    // Filled where it lies: an entry put together elsewhere and copied in
    // was read back in wider pieces than it was written, and each such read
    // waited for the writes before it.
    ParsedEntry& entry = entries.entries.emplace_back();
    const bool parsed =
        mail ? parse_mail(lines, counts, i, record, entry) : parse_article(lines, counts, i, record, entry);
    if (!parsed) {
      entries.entries.pop_back();
      continue;
    }
    entry.line = i;
    entry.number = record.number;
    entry.reply_to = record.reply_to;
    entry.next_head = static_cast<uint32_t>(lines.size());
    // The next head is most often the first one after this entry's own.
    size_t next = h + 1;
    if (next < heads.size() && heads[next] < entry.resume_line) {
      next = static_cast<size_t>(
          std::lower_bound(heads.begin() + static_cast<ptrdiff_t>(next), heads.end(), entry.resume_line) -
          heads.begin());
    }
    if (next < heads.size()) entry.next_head = heads[next];
    entry.begin = lines.start(i);
    entry.text_end = lines.start(entry.resume_line) - entry.text_end_back;
    entry.next_begin = lines.start(entry.next_head);
    entry.text = static_cast<uint32_t>(entries.text.size());
    for (size_t f = 0; f < kParsedFields; ++f) {
      const char* field = field_at(record, f);
      const size_t n = written_length(field, kFieldWidths[f]);
      entry.written[f] = static_cast<uint8_t>(n);
      entries.text.insert(entries.text.end(), field, field + n);
    }
  }
  const std::vector<ParsedEntry>& parsed = entries.entries;
  entries.run_last.resize(parsed.size());
  for (size_t k = parsed.size(); k-- > 0;) {
    const bool followed = k + 1 < parsed.size() && !parsed[k].body_left && parsed[k + 1].line == parsed[k].next_head;
    entries.run_last[k] = followed ? entries.run_last[k + 1] : static_cast<uint32_t>(k);
  }
}

namespace {

// memcpy for the short runs of a field, in whole moves of fixed sizes that
// overlap, without a call per field.
inline void copy_short(char* to, const char* from, size_t n) {
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

}  // namespace

void apply_parsed_entry(const EntryTable& entries, const ParsedEntry& entry, unsigned char record[kRecordSize]) {
  using namespace record_layout;
  write_u16(record + kNumber, static_cast<uint16_t>(entry.number));
  write_u16(record + kLines, static_cast<uint16_t>(entry.lines));
  write_u16(record + kReplyTo, static_cast<uint16_t>(entry.reply_to));
  const char* text = entries.text.data() + entry.text;
  char* bytes = reinterpret_cast<char*>(record);
  copy_short(bytes + kConference, text, entry.written[0]);
  text += entry.written[0];
  copy_short(bytes + kAuthorId, text, entry.written[1]);
  text += entry.written[1];
  copy_short(bytes + kAuthorHandle, text, entry.written[2]);
  text += entry.written[2];
  copy_short(bytes + kSubject, text, entry.written[3]);
}

void apply_parsed_entries(const EntryTable& entries, size_t first, size_t last, uint64_t origin,
                          unsigned char record[kRecordSize]) {
  using namespace record_layout;
  const ParsedEntry& final_entry = entries.entries[last];
  write_u16(record + kNumber, static_cast<uint16_t>(final_entry.number));
  write_u16(record + kLines, static_cast<uint16_t>(final_entry.lines));
  write_u16(record + kReplyTo, static_cast<uint16_t>(final_entry.reply_to));
  write_u32(record + kOffset, static_cast<uint32_t>(origin + final_entry.begin));
  constexpr size_t kFieldAt[kParsedFields] = {kConference, kAuthorId, kAuthorHandle, kSubject};
  char* bytes = reinterpret_cast<char*>(record);
  for (size_t f = 0; f < kParsedFields; ++f) {
    // A byte is the latest entry's that wrote that far: from the last entry
    // back, each earlier one gives the bytes past the longest after it.
    size_t kept = 0;
    for (size_t k = last + 1; k-- > first && kept < kFieldWidths[f];) {
      const ParsedEntry& entry = entries.entries[k];
      if (entry.written[f] <= kept) continue;
      const char* text = entries.text.data() + entry.text;
      for (size_t g = 0; g < f; ++g) text += entry.written[g];
      std::memcpy(bytes + kFieldAt[f] + kept, text + kept, entry.written[f] - kept);
      kept = entry.written[f];
    }
  }
}

void make_parsed_records(const EntryTable& entries, size_t first, size_t count, uint64_t origin, uint32_t seq,
                         unsigned char working[kRecordSize], unsigned char* out) {
  using namespace record_layout;
  for (size_t k = first; k < first + count; ++k, out += kRecordSize, ++seq) {
    const ParsedEntry& entry = entries.entries[k];
    apply_parsed_entry(entries, entry, working);
    write_u32(working + kOffset, static_cast<uint32_t>(origin + entry.begin));
    std::memcpy(out, working, kRecordSize);
    write_u16(out + kSeq, static_cast<uint16_t>(seq & 0xFFFF));
  }
}

size_t table_bytes(const EntryTable& entries) {
  return entries.entries.capacity() * sizeof(ParsedEntry) + entries.text.capacity() +
         (entries.counts.capacity() + entries.pieces.capacity() + entries.heads.capacity() +
          entries.run_last.capacity()) *
             sizeof(uint32_t);
}

}  // namespace zev
