#include "index/log_chunks.h"

#include <algorithm>
#include <string_view>

namespace zev {

namespace {

// Past this many workers the scan's own thread is what limits it, and
// with the index's writer beside it they leave it no CPU of its own: on a
// 1 GiB log on 15 CPUs, 12 workers scan it in about three quarters of the
// time of 8, 13 in 123 ms against 127-139 for 12 (side by side), and 14
// take 144. With the threading keys heard on a thread of their own, that
// thread takes one more: 12 then (256 ms against 273 for 13). grep's text
// pass is taken to be such a thread too.
constexpr unsigned kMostWorkers = 13;
constexpr unsigned kMostWorkersBesideOne = 12;
// The workers and their tables cost about half as much CPU time again as
// the scan alone (which writes on a second thread): on 2 or 3 CPUs the scan
// alone ends first.
constexpr unsigned kFewestCpusForWorkers = 4;
// Lines looked at one by one from the last line found before a search
// halves the table instead.
constexpr size_t kNearLines = 8;

uint32_t line_start(const LineTable& table, size_t i) { return i == 0 ? table.first : table.lines[i - 1].end; }

// One physical line through the display-line reader, up to its line end or
// until the count is reached. False when the log ended or failed.
bool skip_line_by_bytes(TextReader& log, DisplayLineState& state, int32_t lines) {
  DisplayLine line;
  do {
    if (read_display_line(log, state, line) != ReadStatus::ok) return false;
  } while (state.count < lines && line.bytes[line.length - 1] != '\n');
  return true;
}

}  // namespace

ChunkPlan chunk_plan_for(unsigned cpus, bool busy_beside) {
  ChunkPlan plan;
  plan.workers = cpus < kFewestCpusForWorkers ? 0 : std::min(cpus, busy_beside ? kMostWorkersBesideOne : kMostWorkers);
  return plan;
}

ChunkPlan default_chunk_plan(bool busy_beside) { return chunk_plan_for(usable_cpu_count(), busy_beside); }

bool LogChunks::start(TextReader& log, const ChunkPlan& plan) {
  stop();
  if (plan.workers == 0) return false;
  ChunkReader::Plan reading;
  reading.chunk_bytes = plan.chunk_bytes;
  reading.workers = plan.workers;
  // Two slots a worker: one it fills while the scan reads the other.
  reading.slots = std::max(2 * plan.workers, 3u);
  tables_ = std::vector<LineTable>(reading.slots);
  entry_tables_ = std::vector<EntryTable>(reading.slots);
  auto work = [this](const ChunkBytes& chunk) {
    build_line_table(chunk.data, chunk.size, chunk.after_line_end, tables_[chunk.slot]);
    build_entry_table(chunk.data, tables_[chunk.slot], entry_tables_[chunk.slot]);
  };
  if (!reader_.start(log, reading, work)) return false;
  log.read_through(&reader_);
  log_ = &log;
  cursor_ = {};
  current_ = ChunkBytes{};
  return true;
}

void LogChunks::stop() {
  reader_.stop();
  if (log_ != nullptr) log_->read_through(nullptr);
  log_ = nullptr;
}

LogChunks::Found LogChunks::find_line(TextReader& log) {
  std::string_view raw;
  if (log.peek_buffered(raw) != ReadStatus::ok) return {};
  const uint64_t position = log.tell();
  const ChunkBytes* chunk = &current_;
  if (!(position >= current_.origin && position - current_.origin < current_.size &&
        raw.data() == current_.data + (position - current_.origin))) {
    chunk = reader_.held_chunk(position);
    if (chunk == nullptr) return {};
    // The reader's bytes must be the chunk's own for the table to speak of them.
    if (raw.data() != chunk->data + (position - chunk->origin)) return {};
    current_ = *chunk;
  }
  const uint32_t offset = static_cast<uint32_t>(position - chunk->origin);
  const LineTable& table = tables_[chunk->slot];
  const std::vector<LineEntry>& lines = table.lines;
  size_t i = 0;
  if (cursor_.table == &table && cursor_origin_ == chunk->origin && cursor_.index <= lines.size() &&
      line_start(table, cursor_.index) <= offset) {
    i = cursor_.index;
    for (size_t near = 0; near < kNearLines && i < lines.size() && lines[i].end <= offset; ++near) ++i;
  }
  if (i < lines.size() && lines[i].end <= offset) {
    i = static_cast<size_t>(std::upper_bound(lines.begin() + static_cast<ptrdiff_t>(i), lines.end(), offset,
                                             [](uint32_t at, const LineEntry& e) { return at < e.end; }) -
                            lines.begin());
  }
  if (cursor_.table != &table || cursor_origin_ != chunk->origin) entry_cursor_ = 0;
  cursor_ = {&table, i};
  cursor_origin_ = chunk->origin;
  if (i >= lines.size() || line_start(table, i) != offset) return {};
  return cursor_;
}

void LogChunks::skip_display_lines(TextReader& log, DisplayLineState& state, int32_t lines) {
  while (state.count < lines) {
    Found found = find_line(log);
    if (found.table != nullptr) {
      const std::vector<LineEntry>& entries = found.table->lines;
      size_t i = found.index;
      const uint32_t begin = line_start(*found.table, i);
      uint32_t end = begin;
      int32_t count = state.count;
      uint16_t previous = state.previous_length;
      for (; i < entries.size() && count < lines; ++i) {
        const LineEntry& e = entries[i];
        if ((e.flags & kLineOdd) != 0) break;
        const int32_t c = (e.flags & kLineEmpty) != 0 && previous == kDisplayLineBytes ? 0 : e.display_lines;
        if (count + c > lines) break;  // the body ends inside this line
        // A body whose last display line is one of 80 ends before that
        // line's line end, as the byte path leaves it.
        if (count + c == lines && e.last_length == 1 && (e.flags & kLineEmpty) == 0) break;
        count += c;
        previous = e.last_length;
        end = e.end;
      }
      if (end != begin) {
        state.count = count;
        state.previous_length = previous;
        state.carry = 0;
        log.skip_buffered(end - begin);
        cursor_.index = i;
      }
      if (state.count >= lines) return;
    }
    if (!skip_line_by_bytes(log, state, lines)) return;
  }
}

bool LogChunks::pass_idle_header_lines(TextReader& log) {
  Found found = find_line(log);
  if (found.table == nullptr) return false;
  const std::vector<LineEntry>& entries = found.table->lines;
  size_t i = found.index;
  const uint32_t begin = line_start(*found.table, i);
  while (i < entries.size() && (entries[i].flags & kLineIdle) != 0) ++i;
  const bool separator = i < entries.size() && (entries[i].flags & kLineSeparator) != 0;
  if (separator) ++i;
  const uint32_t end = i == found.index ? begin : entries[i - 1].end;
  log.skip_buffered(end - begin);
  cursor_.index = i;
  return separator;
}

void LogChunks::pass_unlooked_lines(TextReader& log, uint64_t limit) {
  for (;;) {
    const uint64_t position = log.tell();
    if (position >= limit) return;
    Found found = find_line(log);
    if (found.table == nullptr) return;
    const std::vector<LineEntry>& entries = found.table->lines;
    size_t i = found.index;
    const uint32_t begin = line_start(*found.table, i);
    // Line ends, and so the next line's start, as offsets in the chunk.
    const uint64_t stop = std::min<uint64_t>(limit - (position - begin), UINT32_MAX);
    while (i < entries.size() && (entries[i].flags & kLineLooked) == 0) {
      ++i;
      if (entries[i - 1].end >= stop) break;
    }
    const uint32_t end = i == found.index ? begin : entries[i - 1].end;
    log.skip_buffered(end - begin);
    cursor_.index = i;
    // Stopped at a line to look at, or at a line the table does not know.
    if (i < entries.size() || end == begin) return;
  }
}

}  // namespace zev

namespace zev {

const ParsedEntry* LogChunks::parsed_entry(TextReader& log, const EntryTable*& text_of) {
  const Found found = find_line(log);
  if (found.table == nullptr) return nullptr;
  const EntryTable& table = entry_tables_[static_cast<size_t>(found.table - tables_.data())];
  const std::vector<ParsedEntry>& entries = table.entries;
  size_t k = entry_cursor_;
  if (k < entries.size() && entries[k].line <= found.index) {
    while (k < entries.size() && entries[k].line < found.index) ++k;
  } else {
    // Back before the cursor (a mail entry is read again from its start).
    k = static_cast<size_t>(std::lower_bound(entries.begin(), entries.end(), found.index,
                                             [](const ParsedEntry& e, size_t line) { return e.line < line; }) -
                            entries.begin());
  }
  entry_cursor_ = k;
  if (k == entries.size() || entries[k].line != found.index) return nullptr;
  text_of = entry_table_ = &table;
  return &entries[k];
}

const ParsedEntry* LogChunks::next_parsed_entry(TextReader& log, const ParsedEntry& entry, uint64_t limit,
                                                uint64_t& text_end) {
  const std::vector<ParsedEntry>& entries = entry_table_->entries;
  const size_t next = entry_cursor_ + 1;
  const uint64_t origin = log.tell() - entry.begin;
  // The entries and their field bytes were written on another core: ask for
  // those a few entries on before they are needed.
  constexpr size_t kAhead = 8;
  if (next + kAhead < entries.size()) {
    __builtin_prefetch(&entries[next + kAhead]);
    const char* text = entry_table_->text.data() + entries[next + kAhead / 2].text;
    __builtin_prefetch(text);
    __builtin_prefetch(text + 64);
  }
  // The lines passed over start before the next head, and so before limit:
  // none of them is where a progress report falls due.
  if (next < entries.size() && entries[next].line == entry.next_head && origin + entry.next_begin <= limit) {
    text_end = origin + entry.text_end;
    log.skip_buffered(entry.next_begin - entry.begin);
    cursor_.index = entry.next_head;
    entry_cursor_ = next;
    return &entries[next];
  }
  pass_parsed_entry(log, entry);
  text_end = log.tell();
  return nullptr;
}

const ParsedEntry* LogChunks::pass_entry_run(TextReader& log, const ParsedEntry& entry, uint64_t limit,
                                             EntryRun& run) {
  const std::vector<ParsedEntry>& entries = entry_table_->entries;
  const size_t first = entry_cursor_;
  if (first >= entries.size() || &entries[first] != &entry) return nullptr;
  const uint64_t origin = log.tell() - entry.begin;
  size_t last = entry_table_->run_last[first];
  if (last == first) return nullptr;
  // The lines passed over begin before the last entry's head, and that at
  // or before limit: none of them is where a progress report falls due.
  if (limit < origin + entries[last].begin) {
    const auto from = entries.begin() + static_cast<ptrdiff_t>(first) + 1;
    const auto to = entries.begin() + static_cast<ptrdiff_t>(last) + 1;
    const auto past = std::upper_bound(from, to, limit - std::min(limit, origin),
                                       [](uint64_t at, const ParsedEntry& e) { return at < e.begin; });
    if (past == from) return nullptr;
    last = static_cast<size_t>(past - entries.begin()) - 1;
  }
  run = EntryRun{entry_table_, first, last - first, origin};
  log.skip_buffered(entries[last].begin - entry.begin);
  cursor_.index = entries[last].line;
  entry_cursor_ = last;
  return &entries[last];
}

void LogChunks::run_aside(const EntryTable& table, std::function<void()> task) {
  reader_.run_aside(static_cast<unsigned>(&table - entry_tables_.data()), std::move(task));
}

void LogChunks::pass_parsed_entry(TextReader& log, const ParsedEntry& entry) {
  // A line end left after the text is read by the loop between entries, as
  // it is without the tables.
  log.skip_buffered(entry.text_end - entry.begin);
  cursor_.index = entry.resume_line;
}

}  // namespace zev
