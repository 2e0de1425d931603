// The log read ahead in chunks on worker threads, each chunk with the line
// table of its lines, so that the scan passes over bodies and other text by
// the tables and reads only the lines it has to look at. Where a table does
// not know a line (one across a chunk's edge, an odd one, a body that ends
// inside a line) the scan reads it as it would without the tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "index/display_line_reader.h"
#include "index/entry_table.h"
#include "index/line_table.h"
#include "platform/chunk_reader.h"
#include "platform/text_file.h"

namespace zev {

struct ChunkPlan {
  // Each chunk in flight holds its bytes and its tables: at 512 KiB the
  // scan runs as fast as at 1 MiB in half the memory.
  size_t chunk_bytes = size_t{1} << 19;
  unsigned workers = 0;  // 0: the scan reads the log itself, without tables
};

// The plan for a machine of `cpus` CPUs: a worker per CPU up to where more
// stop helping, one fewer of them when another thread of the run works
// beside the scan (busy_beside: the one that hears the threading keys, or
// grep's text pass); none on fewer than 4.
ChunkPlan chunk_plan_for(unsigned cpus, bool busy_beside = false);
// The plan for this machine, by the CPUs this process may run on.
ChunkPlan default_chunk_plan(bool busy_beside = false);

class LogChunks {
 public:
  LogChunks() = default;
  ~LogChunks() { stop(); }
  LogChunks(const LogChunks&) = delete;
  LogChunks& operator=(const LogChunks&) = delete;

  // Makes log (open, at its start) read through the chunks. False, with log
  // reading the file itself, when the workers cannot start.
  bool start(TextReader& log, const ChunkPlan& plan);
  // Stops the workers and gives log back its own reading.
  void stop();

  // As skip_display_lines: passes over display lines until state.count
  // reaches lines or the log ends.
  void skip_display_lines(TextReader& log, DisplayLineState& state, int32_t lines);
  // Passes over the lines from log's position on that do nothing in an
  // article's header part; then, when the next line is the separator,
  // passes over it too and returns true.
  bool pass_idle_header_lines(TextReader& log);

  // Passes over the whole lines from log's position on that the loop
  // between entries would read and pass over unlooked, up to the first
  // line that begins at or after limit.
  void pass_unlooked_lines(TextReader& log, uint64_t limit);

  // The article a worker read ahead whose header line begins at log's
  // position, or nullptr; text_of gives its field bytes. What it points to
  // lasts until log moves past its table.
  const ParsedEntry* parsed_entry(TextReader& log, const EntryTable*& text_of);
  // Moves log from the head of the entry parsed_entry just gave to where its
  // text ends: the start of its resume_line, or the line end left before it.
  void pass_parsed_entry(TextReader& log, const ParsedEntry& entry);
  // Passes over the entry parsed_entry or this just gave, and the lines up
  // to the next line the loop must look at, when that is the next entry read
  // ahead and begins at or before limit; returns that entry. Otherwise does
  // what pass_parsed_entry does and returns nullptr. text_end: the position
  // where the entry's text ends.
  const ParsedEntry* next_parsed_entry(TextReader& log, const ParsedEntry& entry, uint64_t limit,
                                       uint64_t& text_end);

  // Entries read ahead that next_parsed_entry would give one after the
  // other from the entry it or parsed_entry just gave: count of them, that
  // entry first, at table's index first, in the chunk at origin.
  struct EntryRun {
    const EntryTable* table = nullptr;
    size_t first = 0;
    size_t count = 0;
    uint64_t origin = 0;
  };
  // Passes log over entry and the entries that follow it one after the
  // other, up to the last one that begins at or before limit (none begins
  // at limit before it), into run; returns that last one, which is not
  // passed. nullptr, with nothing passed, when no entry follows so.
  const ParsedEntry* pass_entry_run(TextReader& log, const ParsedEntry& entry, uint64_t limit, EntryRun& run);
  // Has a worker run task; the table, and what else the workers made of its
  // chunk, stay as they are until it has run. Tasks may run in any order.
  void run_aside(const EntryTable& table, std::function<void()> task);

 private:
  // The table line that begins at log's position, if a table knows it.
  struct Found {
    const LineTable* table = nullptr;
    size_t index = 0;
  };
  Found find_line(TextReader& log);

  std::vector<LineTable> tables_;  // by slot; outlives the reader's workers
  std::vector<EntryTable> entry_tables_;  // by slot, beside tables_
  ChunkReader reader_;
  TextReader* log_ = nullptr;
  Found cursor_;  // the last line found, where the next search begins
  uint64_t cursor_origin_ = 0;  // file position of the cursor's chunk
  // The chunk last found, as it was then: while the reader's bytes are still
  // its bytes, it is the reader's window, and so still held.
  ChunkBytes current_;
  size_t entry_cursor_ = 0;  // where the next search of the cursor's entry table begins
  const EntryTable* entry_table_ = nullptr;  // the table of the entry parsed_entry last gave
};

}  // namespace zev
