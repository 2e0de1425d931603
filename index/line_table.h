// What every physical line of a stretch of the log is on its own, worked
// out ahead on other threads: where it ends, how many display lines it
// makes, and whether the line loop between entries has to look at it.
// The scan then passes over bodies and other text by these tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zev {

// One physical line: a run of bytes that ends in LF. The counts hold for a
// plain line, one with no CR but one right before that LF and no 0x1A.
struct LineEntry {
  uint32_t end = 0;             // offset of the byte after its LF
  uint16_t display_lines = 0;   // display lines it counts for, given the line before did not end in one of 80 bytes
  uint8_t last_length = 0;      // length of its last display line (1 to 80), line end included
  uint8_t flags = 0;            // kLine... below
};

inline constexpr uint8_t kLineEmpty = 1;       // nothing but its line end: counts for nothing after an 80-byte display line
inline constexpr uint8_t kLineLooked = 2;      // the loop between entries must read it: it begins with "=== <", or comes in pieces
inline constexpr uint8_t kLineOdd = 4;         // holds a lone CR or a 0x1A, or is too long: only the byte path reads it
inline constexpr uint8_t kLineIdle = 8;        // one piece that does nothing in an article's header part
inline constexpr uint8_t kLineSeparator = 16;  // exactly the separator and its line end
inline constexpr uint8_t kLineCrLf = 32;       // a plain line that ends in CR LF (not LF alone)

// Each chunk worker writes its own tables, line by line, beside the
// tables of the others: a table whose header shares a cache line with
// another worker's bounces it between their cores at every line (on 12
// workers that made the line tables three times slower). Tables start on
// a line of their own.
inline constexpr size_t kTableAlignment = 64;

// The lines of one stretch that lie whole in it, up to a bounded number.
struct alignas(kTableAlignment) LineTable {
  uint32_t first = 0;  // offset where the first line begins; the i-th ends at lines[i].end, the next begins there
  std::vector<LineEntry> lines;
};

// Most lines one table holds, so that its memory stays bounded whatever
// the stretch holds (a realistic chunk of 512 KiB has about 9,300); the
// lines after them are read byte by byte.
inline constexpr size_t kMaxTableLines = size_t{1} << 14;

// Fills table for the n bytes at data (readable 64 bytes on): the lines
// from the first line start on (offset 0 when the stretch begins one, else
// just after its first LF) up to the last that ends inside the stretch, or
// up to kMaxTableLines of them.
void build_line_table(const char* data, size_t n, bool starts_line, LineTable& table);

// Bytes the table's arrays hold, never more than kMaxTableLines lines'.
size_t table_bytes(const LineTable& table);

}  // namespace zev
