#include "tools/loggen/display_count.h"

#include <string>

#include "platform/shift_jis.h"

namespace zev::loggen {

namespace {

constexpr size_t kWidth = 80;

// Walks raw piece by piece; visit(piece, length, raw_start) returns false to
// stop. raw_start is the raw offset of the piece's first byte read from the
// file (the carried byte, read earlier, not included).
template <typename Visit>
int64_t walk_pieces(std::string_view raw, bool carry, Visit visit) {
  char piece[kWidth];
  size_t have = 0;
  size_t previous = 0;
  int64_t count = 0;
  size_t pos = 0;
  while (pos < raw.size()) {
    const size_t start = pos;
    while (have < kWidth && pos < raw.size()) {
      const char c = raw[pos++];
      if (c == '\r') continue;
      piece[have++] = c;
      if (c == '\n') break;
    }
    if (have == 0) break;
    if (!visit(piece, have, start)) return count;
    if (!(previous == kWidth && have == 1)) ++count;
    previous = have;
    if (carry && have == kWidth && ends_with_lead_byte(piece, have)) {
      piece[0] = piece[kWidth - 1];
      have = 1;
    } else {
      have = 0;
    }
  }
  // A byte still carried at the end would make a 1-byte line after an
  // 80-byte one, which does not count.
  return count;
}

}  // namespace

int64_t count_display_lines(std::string_view raw, bool carry) {
  return walk_pieces(raw, carry, [](const char*, size_t, size_t) { return true; });
}

DisplayCount measure_display_lines(std::string_view raw, bool carry) {
  DisplayCount result;
  result.lines = walk_pieces(raw, carry, [&](const char*, size_t length, size_t) {
    result.last_length = length;
    return true;
  });
  return result;
}

OpenBodyCount count_until_next_header(std::string_view raw) {
  OpenBodyCount result;
  result.end = raw.size();
  result.lines = walk_pieces(raw, true, [&](const char* piece, size_t length, size_t start) {
    if (length >= 4 && std::string_view(piece, 4) == "=== ") {
      result.end = start;
      return false;
    }
    return true;
  });
  return result;
}

}  // namespace zev::loggen
