#include "index/log_scanner.h"

#include <array>
#include <cstring>

#include "index/article_rows.h"
#include "index/display_line_reader.h"
#include "index/index_file.h"
#include "index/index_record.h"
#include "index/line_fields.h"
#include "index/log_chunks.h"
#include "index/log_line.h"
#include "index/mail_scanner.h"
#include "platform/binary_file.h"
#include "platform/default_vsize.h"
#include "platform/sjis_texts.h"
#include "platform/text_file.h"
#include "platform/write_behind.h"

namespace zev {

namespace {

constexpr size_t kRecordsPerWrite = 4096;  // about 1 MiB
// Records written, and heard by the record sink, at a time. The sink then
// reads them from the cache where the write left them: heard after a whole
// MiB was written, they came from memory, and the sink took several times
// as long.
constexpr size_t kRecordsPerPiece = 256;
// Records written at a time with no sink. Writes of 512 to 2,048 records
// came out fastest: on a 1 GiB log, thread=off, 157-160 ms median against
// 166 in pieces of 256 and 157 in whole buffers; on 3 GiB, 381-407 ms
// against 417 and 643-692, as the system was slow to find memory for the
// cache in writes of a MiB.
constexpr size_t kRecordsPerUnheardPiece = 1024;
// Offsets are stored as 32 bits; a longer log would give positions that do not fit.
constexpr uint64_t kLargestLog = uint64_t{1} << 32;

// The scan's whole state: one working record, one line buffer.
struct Scan {
  TextReader log;
  LogChunks chunks;  // when started, the log is read through it
  bool chunked = false;
  explicit Scan(RecordSink* sink)
      : index_out(index, kRecordSize * kRecordsPerWrite, [sink](const char* data, size_t n) {
          if (sink) sink->records_written(reinterpret_cast<const unsigned char*>(data), n / kRecordSize);
        }, kRecordSize * (sink ? kRecordsPerPiece : kRecordsPerUnheardPiece)) {}
  BinaryFile index;
  WriteBehind index_out;  // the records go to index through it, whole records at a time
  IndexRecord record;
  LogLine line;
  uint32_t count = 0;  // records written
  EntryEndSink* ends = nullptr;
  RecordKeySink* keys = nullptr;
};

}  // namespace

void keys_of_record(const unsigned char* record, RecordKeys& keys) {
  static_assert(sizeof keys.conference == record_layout::kConferenceWidth);
  std::memcpy(keys.conference, record + record_layout::kConference, sizeof keys.conference);
  keys.number = record_layout::read_u16(record + record_layout::kNumber);
  keys.reply_to = record_layout::read_u16(record + record_layout::kReplyTo);
}

namespace {

// Hands the key sink the keys of the records that the n entries of table
// from first on make; working is the record before them.
void hear_run_keys(Scan& scan, const EntryTable& table, size_t first, size_t n, const unsigned char* working) {
  // An entry that writes its conference writes its NUL too: the name is
  // its own bytes, over the record before's.
  unsigned char conference[record_layout::kConferenceWidth];
  std::memcpy(conference, working + record_layout::kConference, sizeof conference);
  for (size_t k = first; k < first + n; ++k) {
    const ParsedEntry& entry = table.entries[k];
    std::memcpy(conference, table.text.data() + entry.text, entry.written[0]);
    scan.keys->record_keys(conference, static_cast<uint16_t>(entry.number), static_cast<uint16_t>(entry.reply_to));
  }
}

// Hands the keys of a record, given as its bytes, to the key sink.
void hear_keys(Scan& scan, const unsigned char* record) {
  if (!scan.keys) return;
  RecordKeys keys;
  keys_of_record(record, keys);
  scan.keys->record_keys(keys.conference, keys.number, keys.reply_to);
}

enum class ArticleEnd { written, dropped, stopped };

// Hands the position on to the listener once per kProgressStep bytes, so
// that the check made for every line is one comparison.
class ProgressReport {
 public:
  explicit ProgressReport(ScanListener* listener)
      : listener_(listener), next_(listener ? kProgressStep : UINT64_MAX) {}
  void update(uint64_t position) {
    if (position >= next_) report(position);
  }
  // The first position that is reported when a line begins there or later.
  uint64_t next_report() const { return next_; }

 private:
  void report(uint64_t position) {
    next_ = position + kProgressStep;
    listener_->scan_reached(position);
  }
  ScanListener* listener_;
  uint64_t next_;
};

// text_end: the raw position just behind the entry's text.
bool write_working_record(Scan& scan, uint64_t text_end) {
  if (scan.ends) scan.ends->entry_ended(scan.record.offset, text_end);
  scan.record.seq = static_cast<int16_t>(scan.count & 0xFFFF);
  char* bytes = scan.index_out.append_in_place(kRecordSize);
  if (bytes == nullptr) return false;
  encode_record(scan.record, reinterpret_cast<unsigned char*>(bytes));
  hear_keys(scan, reinterpret_cast<const unsigned char*>(bytes));
  ++scan.count;
  return true;
}

// As write_working_record for a record given as its bytes (encode_record's
// layout), whose seq the count gives.
bool write_record_bytes(Scan& scan, const unsigned char* record, uint32_t offset, uint64_t text_end) {
  if (scan.ends) scan.ends->entry_ended(offset, text_end);
  char* bytes = scan.index_out.append_in_place(kRecordSize);
  if (bytes == nullptr) return false;
  // The buffer's lines are new to this core: ask for them a few records on,
  // for writing, so that the copy does not wait for each.
  __builtin_prefetch(bytes + 6 * kRecordSize, 1);
  __builtin_prefetch(bytes + 6 * kRecordSize + 64, 1);
  __builtin_prefetch(bytes + 6 * kRecordSize + 128, 1);
  __builtin_prefetch(bytes + 6 * kRecordSize + 192, 1);
  std::memcpy(bytes, record, kRecordSize);
  record_layout::write_u16(reinterpret_cast<unsigned char*>(bytes) + record_layout::kSeq,
                           static_cast<uint16_t>(scan.count & 0xFFFF));
  hear_keys(scan, record);
  ++scan.count;
  return true;
}

// Writes the records of the entries of run, which the working record
// enters as working: a worker makes them in the room taken for them, and
// working is left as they leave it. The entry ends are reported here, in
// order.
bool write_entry_run(Scan& scan, const LogChunks::EntryRun& run, unsigned char working[kRecordSize]) {
  const std::vector<ParsedEntry>& entries = run.table->entries;
  if (scan.ends) {
    for (size_t k = run.first; k < run.first + run.count; ++k) {
      scan.ends->entry_ended(static_cast<uint32_t>(run.origin + entries[k].begin), run.origin + entries[k].text_end);
    }
  }
  for (size_t done = 0; done < run.count;) {
    // The run is cut where the buffer it goes to is: each worker's room lies
    // in one.
    size_t room = scan.index_out.room_left() / kRecordSize;
    if (room == 0) room = kRecordsPerWrite;
    const size_t n = std::min(run.count - done, room);
    WriteBehind::LaterFill fill;
    unsigned char* out = reinterpret_cast<unsigned char*>(scan.index_out.append_later(n * kRecordSize, fill));
    if (out == nullptr) {
      scan.index_out.filled(fill);
      return false;
    }
    // The worker that makes the records takes their keys from them while
    // they are in its cache; read here, the entries' bytes came from the
    // workers' caches, and that took the scan's thread as long again.
    LaterKeys keys;
    if (scan.keys) {
      keys = scan.keys->take_later_keys(n);
      if (keys.keys == nullptr) hear_run_keys(scan, *run.table, run.first + done, n, working);
    }
    std::array<unsigned char, kRecordSize> entering;
    std::memcpy(entering.data(), working, kRecordSize);
    scan.chunks.run_aside(*run.table, [table = run.table, first = run.first + done, n, origin = run.origin,
                                       seq = scan.count, out, index_out = &scan.index_out, fill, entering, keys,
                                       sink = scan.keys]() mutable {
      make_parsed_records(*table, first, n, origin, seq, entering.data(), out);
      if (keys.keys != nullptr) {
        for (size_t i = 0; i < n; ++i) keys_of_record(out + i * kRecordSize, keys.keys[i]);
        sink->later_keys_filled(keys);
      }
      index_out->filled(fill);
    });
    apply_parsed_entries(*run.table, run.first + done, run.first + done + n - 1, run.origin, working);
    scan.count += static_cast<uint32_t>(n);
    done += n;
  }
  return true;
}

// Passes over a body of lines display lines.
void skip_body(TextReader& log, int32_t lines, LogChunks* chunks) {
  DisplayLineState body;
  if (chunks != nullptr) {
    chunks->skip_display_lines(log, body, lines);
    return;
  }
  skip_display_lines(log, body, lines);
}

// Reads the rest of the article whose header line is in line: its size
// line, header part and body, as far as the scan reads them, into record.
// chunks, when given, is what log reads through.
ArticleEnd read_article_text(TextReader& log, LogLine& line, IndexRecord& record, LogChunks* chunks = nullptr) {
  record.offset = static_cast<uint32_t>(line.position);
  bool size_line_follows = false;
  size_t size_from = read_header_fields(record, line.view(), size_line_follows);
  if (size_line_follows) {
    ReadStatus status = read_log_line(log, line);
    if (status == ReadStatus::end) return ArticleEnd::dropped;
    if (status == ReadStatus::error) return ArticleEnd::stopped;
    size_from = 0;
  }
  record.lines = size_from == kNotFound ? 0 : size_part_lines(line.view(), size_from);

  for (;;) {
    // Lines the table shows to do nothing here are passed over unread.
    const bool separator = chunks != nullptr && chunks->pass_idle_header_lines(log);
    if (!separator) {
      ReadStatus status = read_log_line(log, line);
      if (status == ReadStatus::error) return ArticleEnd::stopped;
      if (status == ReadStatus::end || apply_header_part_line(record, line)) break;
    }
    if (separator || line.is_exactly(kSeparator)) {
      if (record.lines > 0) skip_body(log, record.lines, chunks);
      break;
    }
  }
  return ArticleEnd::written;
}

// Reads the article whose header line is scan.line; writes its record unless
// the log ends while its size line is awaited.
ArticleEnd read_article(Scan& scan) {
  ArticleEnd end = read_article_text(scan.log, scan.line, scan.record, scan.chunked ? &scan.chunks : nullptr);
  if (end != ArticleEnd::written) return end;
  if (!write_working_record(scan, scan.log.tell())) return ArticleEnd::stopped;
  scan.record.reply_to = 0;
  return ArticleEnd::written;
}

enum class Taken { none, written, failed };

// Takes the entries workers read ahead from the log's position on, one
// after the other while each next line to look at is the head of one, as
// the loop below would read them. Taken::none when none begins there.
Taken take_parsed_entries(Scan& scan, ProgressReport& progress) {
  // The entries are read ahead from a working record without a reply_to,
  // as every entry begins.
  if (scan.record.reply_to != 0) return Taken::none;
  const EntryTable* text = nullptr;
  const ParsedEntry* entry = scan.chunks.parsed_entry(scan.log, text);
  if (entry == nullptr) return Taken::none;
  // The working record as its bytes while entries come one after the
  // other: each record is then a copy of them, with what the entry writes
  // patched in. The rests of earlier entries' fields stay as they are.
  scan.record.depth = -1;
  unsigned char working[kRecordSize];
  encode_record(scan.record, working);
  Taken taken = Taken::written;
  do {
    const uint64_t position = scan.log.tell();
    progress.update(position);
    // The entries that follow one after the other in the table are made
    // into records by the workers.
    LogChunks::EntryRun run;
    if (const ParsedEntry* last = scan.chunks.pass_entry_run(scan.log, *entry, progress.next_report(), run)) {
      if (!write_entry_run(scan, run, working)) {
        taken = Taken::failed;
        break;
      }
      entry = last;
      continue;
    }
    apply_parsed_entry(*text, *entry, working);
    const uint32_t offset = static_cast<uint32_t>(position);
    record_layout::write_u32(working + record_layout::kOffset, offset);
    const ParsedEntry* next = nullptr;
    if (entry->body_left) {
      // The table does not show where the body ends: read on as without it,
      // on the record itself (the mail's count may change its lines).
      decode_record(working, scan.record);
      const ParsedBody body = entry->body;
      scan.chunks.pass_parsed_entry(scan.log, *entry);
      if (body == ParsedBody::display_lines) {
        skip_body(scan.log, scan.record.lines, &scan.chunks);
      } else {
        pass_mail_body(scan.record, scan.log, body == ParsedBody::mail_pieces ? MailForm::line_count : MailForm::other);
      }
      encode_record(scan.record, working);
      if (!write_record_bytes(scan, working, offset, scan.log.tell())) {
        taken = Taken::failed;
        break;
      }
    } else {
      uint64_t text_end = 0;
      next = scan.chunks.next_parsed_entry(scan.log, *entry, progress.next_report(), text_end);
      if (!write_record_bytes(scan, working, offset, text_end)) {
        taken = Taken::failed;
        break;
      }
    }
    entry = next;
  } while (entry != nullptr);
  decode_record(working, scan.record);
  scan.record.reply_to = 0;
  return taken;
}

// The main loop: every line between entries, until the log ends.
bool scan_entries(Scan& scan, ProgressReport& progress) {
  for (;;) {
    scan.record.depth = -1;
    // Lines passed over unread report no position: the pass stops before the
    // line that the report is due at.
    if (scan.chunked) {
      scan.chunks.pass_unlooked_lines(scan.log, progress.next_report());
      const Taken taken = take_parsed_entries(scan, progress);
      if (taken == Taken::failed) return false;
      if (taken == Taken::written) continue;
    }
    // A read error between entries is taken as the end of the log.
    if (read_log_line(scan.log, scan.line) != ReadStatus::ok) return true;
    progress.update(scan.line.position);
    if (!scan.line.starts_with(kEntryHead)) continue;
    if (is_mail_header(scan.line.view())) {
      scan.record.offset = static_cast<uint32_t>(scan.line.position);
      scan_mail_entry(scan.record, scan.log);
      if (!write_working_record(scan, scan.log.tell())) return false;
    } else if (is_article_header(scan.line.view())) {
      if (read_article(scan) == ArticleEnd::stopped) return false;
    }
  }
}

}  // namespace

uint64_t entry_text_end(TextReader& log, uint64_t offset) {
  LogLine line;
  if (!log.seek(offset) || read_log_line(log, line) != ReadStatus::ok) return offset;
  if (!line.starts_with(kEntryHead)) return offset;
  IndexRecord scratch;
  if (is_mail_header(line.view())) {
    scratch.offset = static_cast<uint32_t>(offset);
    scan_mail_entry(scratch, log);
  } else if (!is_article_header(line.view()) || read_article_text(log, line, scratch) != ArticleEnd::written) {
    return offset;
  }
  return log.tell();
}

ScanOutcome scan_log(const std::string& log_path, uint16_t vsize, ListBounds& bounds, ScanListener* listener,
                     const ChunkPlan& chunks, RecordSink* records, EntryEndSink* ends, RecordKeySink* keys) {
  Scan scan(records);
  scan.ends = ends;
  scan.keys = keys;
  if (log_path.empty() || !scan.log.open(log_path)) return ScanOutcome::log_not_found;
  uint64_t size = scan.log.size();
  if (size > kLargestLog) return ScanOutcome::log_too_large;
  FileIdentity log_identity;
  if (!scan.log.identity(log_identity)) return ScanOutcome::log_not_found;
  switch (create_index_file(scan.index, log_identity)) {
    case IndexCreation::created: break;
    case IndexCreation::directory_in_use: return ScanOutcome::directory_in_use;
    case IndexCreation::same_as_log: return ScanOutcome::log_is_index;
    case IndexCreation::failed: return ScanOutcome::index_not_created;
  }

  scan.chunked = scan.chunks.start(scan.log, chunks);
  if (listener) listener->scan_started(size);
  ProgressReport progress(listener);
  bool finished = scan_entries(scan, progress);
  if (listener && scan.log.had_read_error()) listener->scan_read_failed();
  if (listener) listener->scan_finished();
  scan.chunks.stop();
  scan.log.close();
  const bool written = scan.index_out.finish();
  // A list with records missing is no use: the disk is full, not the log cut.
  if (!scan.index.close() || !written) return ScanOutcome::index_not_written;
  if (!finished) return ScanOutcome::stopped;
  if (scan.count == 0) return ScanOutcome::no_entries;

  // A vsize of 0 never comes from the settings; guard the division anyway.
  uint32_t rows = vsize == 0 ? kDefaultVsize : vsize;
  bounds.last_index = scan.count - 1;
  bounds.last_page = (scan.count - 1) / rows;
  return ScanOutcome::complete;
}

}  // namespace zev
