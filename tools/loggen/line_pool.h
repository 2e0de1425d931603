// A fixed pool of body lines made once at start. Bodies are sequences of
// pool lines, which keeps generation at memory speed; each line carries its
// display-line counts so a body's stated size is exact without re-reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/loggen/prng.h"
#include "tools/loggen/vocabulary.h"

namespace zev::loggen {

struct PoolLine {
  std::string text;         // without line end; never begins with "=== "
  uint16_t carry_lines = 0; // display lines of text + LF read alone, with carry
  uint16_t plain_lines = 0; // the same, pieces cut at 80 bytes without carry
  bool carry_ends_full = false;  // its last display line (with carry) is 80 bytes
  bool plain_ends_full = false;  // the same without carry
};

struct LinePool {
  std::vector<PoolLine> lines;
  std::vector<uint32_t> quoted;      // indexes of lines that quote ("> ...")
  std::vector<uint32_t> signatures;  // indexes of closing lines
};

// Makes the pool: plain sentences of many lengths, empty lines, quoted
// lines, lines of exactly 79 and 80 bytes, long lines with a double-byte
// character across the 80th byte, and long lines up to 200 bytes.
LinePool make_line_pool(const Vocabulary& vocabulary, Prng& prng, size_t count);

// Display lines of a body made of the given pool lines, each followed by a
// line end, counted the way the index counts them.
int64_t body_display_lines(const LinePool& pool, const std::vector<uint32_t>& body, bool carry);

}  // namespace zev::loggen
