// The entries that the lines of a stretch of the log may begin, read ahead
// on the stretch's worker from its line table: every line that could be an
// entry's header line is read as the scan would read it if it stood there
// between entries, as far as the stretch's plain lines reach. The scan
// takes those whose header line it meets between entries; the rest only
// cost the worker's time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "index/index_record.h"
#include "index/line_table.h"

namespace zev {

// The text fields an entry read ahead writes, in the order of `written`.
inline constexpr size_t kParsedFields = 4;  // conference, author_id, author_handle, subject

// How the body of an entry read ahead is counted, when the scan has to pass
// over it itself.
enum class ParsedBody : uint8_t {
  display_lines,   // an article's: `lines` display lines
  mail_pieces,     // a "行" mail's: `lines` pieces
  mail_to_next,    // another mail's: up to the next entry, which `lines` then counts
};

// One entry as the scan would read it from its header line on, given a
// working record whose reply_to is 0 (as it is between entries).
struct ParsedEntry {
  uint32_t line = 0;  // its header line, by index in the line table
  uint32_t text = 0;  // where its field bytes begin in EntryTable::text
  // Bytes it writes from the start of each text field; the field's bytes
  // after them (rests of earlier entries) stay as they are.
  uint8_t written[kParsedFields] = {};
  int16_t number = 0;
  int16_t lines = 0;
  int16_t reply_to = 0;
  // The table does not show where its body ends (the body runs on past the
  // stretch, ends inside a line or meets an odd one): the scan passes over
  // `lines` display lines from resume_line itself.
  bool body_left = false;
  ParsedBody body = ParsedBody::display_lines;
  // Bytes before resume_line's start where the entry's own text ends: the
  // line end after a body's last display line of 80 bytes is not its text.
  uint8_t text_end_back = 0;
  uint32_t resume_line = 0;  // the line where the scan goes on, by index; may be one past the table's last
  // The first line from resume_line on that the loop between entries must
  // look at (kLineLooked); the table's line count when none is.
  uint32_t next_head = 0;
  // The same places as offsets in the stretch, so that the scan goes from
  // entry to entry without the line table: where its header line begins,
  // where its text ends, and where next_head begins.
  uint32_t begin = 0;
  uint32_t text_end = 0;
  uint32_t next_begin = 0;
};

struct alignas(kTableAlignment) EntryTable {  // see LineTable
  std::vector<ParsedEntry> entries;  // by header line
  std::vector<char> text;            // the entries' field bytes, one after the other
  std::vector<uint32_t> counts;      // display lines before each line, the worker's own, when a body ran long
  std::vector<uint32_t> pieces;      // mail pieces before each line, the same
  std::vector<uint32_t> heads;       // the lines the loop between entries must look at, the worker's own
  // For each entry, the last of those that follow it one after the other:
  // each the next head of the one before, whose body the table passed.
  std::vector<uint32_t> run_last;
};

// Most entries and field bytes one table holds, so that a stretch of
// nothing but short entries costs no more memory than a few realistic ones
// (a realistic chunk of 512 KiB has about 600 entries); the entries after
// them are left to the scan, which reads them as it reads entries across a
// chunk's edge.
inline constexpr size_t kMaxParsedEntries = 2048;
inline constexpr size_t kMaxParsedText = size_t{96} << 10;
// Most bytes an entry table's arrays hold, whatever the stretch holds.
inline constexpr size_t kMaxEntryTableBytes = kMaxParsedEntries * (sizeof(ParsedEntry) + sizeof(uint32_t)) +
                                              kMaxParsedText + (3 * kMaxTableLines + 2) * sizeof(uint32_t);

// Fills entries for the stretch at data whose lines table describes.
void build_entry_table(const char* data, const LineTable& lines, EntryTable& entries);

// Writes what entry reads into a record's 254 bytes (as encode_record lays
// them out): number, lines, reply_to and the bytes it writes of the text
// fields. offset, depth and seq are the scan's. The scan keeps its working
// record encoded while it takes entries read ahead, so that each record is
// one copy of those bytes.
void apply_parsed_entry(const EntryTable& entries, const ParsedEntry& entry, unsigned char record[kRecordSize]);

// Leaves record as applying entries [first, last] of the table one after
// the other would, and with the last one's offset (origin + its begin);
// it looks only at the bytes that stay.
void apply_parsed_entries(const EntryTable& entries, size_t first, size_t last, uint64_t origin,
                          unsigned char record[kRecordSize]);

// The records of count entries from first on, into out one after the other,
// as the scan makes them from its working record: each entry applied to
// working, with its offset (origin + its begin) and seq, the first seq
// given and the ones after it counting on.
void make_parsed_records(const EntryTable& entries, size_t first, size_t count, uint64_t origin, uint32_t seq,
                         unsigned char working[kRecordSize], unsigned char* out);

// Bytes the table's arrays hold, never more than kMaxEntryTableBytes.
size_t table_bytes(const EntryTable& entries);

}  // namespace zev
