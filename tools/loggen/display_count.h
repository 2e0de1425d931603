// Counts a body's display lines exactly the way ZEV's index counts them, so
// that every size the generator states matches its body. The text is raw log
// bytes: CR bytes are skipped, as the text-mode reader drops them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zev::loggen {

// Display lines of at most 80 bytes; with carry, a lead byte that would end a
// full display line moves to the next one (articles); without, the piece is
// cut at 80 bytes regardless (mail entries sized in lines). A 1-byte piece
// right after an 80-byte piece does not count.
int64_t count_display_lines(std::string_view raw, bool carry);

// The count and the length of the last display line read (0 for none).
struct DisplayCount {
  int64_t lines = 0;
  size_t last_length = 0;
};
DisplayCount measure_display_lines(std::string_view raw, bool carry);

// Result of counting a mail body that runs up to the next "=== " line.
struct OpenBodyCount {
  int64_t lines = 0;   // display lines counted
  size_t end = 0;      // raw offset where counting stopped: the "=== " line, or the end
};

// Counts display lines (with carry) until a display line that begins with
// "=== " or the end of raw.
OpenBodyCount count_until_next_header(std::string_view raw);

}  // namespace zev::loggen
