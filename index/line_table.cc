#include "index/line_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "index/display_line_reader.h"
#include "index/log_line.h"
#include "platform/shift_jis.h"
#include "platform/text_mode_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zev {

namespace {

// Longer lines are left to the byte path, so that a line's count fits 16 bits.
constexpr size_t kLongestCountedLine = size_t{1} << 20;

// The display lines of one plain line of `length` text bytes, as the
// display-line reader cuts them: 80 bytes at a time, one byte fewer when the
// 80th is a lead byte (carried to the next), and the line end last.
void count_display_lines(const char* text, size_t length, LineEntry& entry) {
  const size_t total = length + 1;  // the line end counts as a byte
  size_t at = 0;
  uint32_t count = 0;
  while (total - at > kDisplayLineBytes) {
    // Whole 80 bytes of text: its 80th byte is a lead byte when the run of
    // lead-range bytes before the cut is odd (a byte below that range
    // always ends a character).
    const char* last = text + at + kDisplayLineBytes - 1;
    size_t run = 0;
    while (run < kDisplayLineBytes && is_lead_byte(static_cast<unsigned char>(last[-static_cast<ptrdiff_t>(run)]))) ++run;
    ++count;
    at += run % 2 == 1 ? kDisplayLineBytes - 1 : kDisplayLineBytes;
  }
  const size_t rest = total - at;
  // The line end alone after a display line of 80 does not count.
  if (!(rest == 1 && count > 0)) ++count;
  entry.display_lines = static_cast<uint16_t>(count);
  entry.last_length = static_cast<uint8_t>(rest);
}

// Where the LF, CR and 0x1A bytes are among 64 bytes, a bit per byte.
struct ByteMasks {
  uint64_t lf = 0;
  uint64_t cr = 0;
  uint64_t text_end = 0;
};

ByteMasks masks_of(const char* p) {
  ByteMasks m;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i text_end = _mm_set1_epi8(kTextEnd);
  for (int c = 0; c < 4; ++c) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * c));
    const int shift = 16 * c;
    m.lf |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))} << shift;
    m.cr |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))} << shift;
    m.text_end |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, text_end)))} << shift;
  }
#else
  for (int i = 0; i < 64; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (p[i] == '\n') m.lf |= bit;
    if (p[i] == '\r') m.cr |= bit;
    if (p[i] == kTextEnd) m.text_end |= bit;
  }
#endif
  return m;
}

// First bytes of a short plain line after which nothing more needs a look:
// it cannot begin an entry's head, the separator or a header part's row.
// The line ends are among them, so that an empty line is one too.
constexpr std::array<bool, 256> kQuietFirstBytes = [] {
  std::array<bool, 256> quiet{};
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    quiet[static_cast<size_t>(b)] = c != kEntryHead[0] && !may_begin_header_part_row(c);
  }
  return quiet;
}();
static_assert(kQuietFirstBytes['\n'] && kQuietFirstBytes['\r']);

// The entry of a plain line of `length` text bytes at text.
inline LineEntry plain_line(const char* text, size_t length, uint32_t end, bool crlf) {
  const uint8_t line_end = crlf ? kLineCrLf : 0;
  // Most lines: one display line, and a first byte that settles the flags.
  if (length < kDisplayLineBytes && kQuietFirstBytes[static_cast<unsigned char>(text[0])]) {
    return LineEntry{end, 1, static_cast<uint8_t>(length + 1),
                     static_cast<uint8_t>(kLineIdle | (length == 0 ? kLineEmpty : 0) | line_end)};
  }
  LineEntry entry;
  entry.end = end;
  entry.flags = line_end;
  if (length >= kLongestCountedLine) {
    entry.flags = kLineOdd | kLineLooked;
    return entry;
  }
  if (length < kDisplayLineBytes) {
    entry.display_lines = 1;
    entry.last_length = static_cast<uint8_t>(length + 1);
  } else {
    count_display_lines(text, length, entry);
  }
  if (length == 0) entry.flags |= kLineEmpty;
  // A line the loop reads in pieces may hold an entry's head in any of them.
  const std::string_view line(text, length);
  if (length + 1 > kLogLineBytes || line.starts_with(kEntryHead)) entry.flags |= kLineLooked;
  if (line == kSeparator) entry.flags |= kLineSeparator;
  if (length + 1 <= kLogLineBytes && does_nothing_in_header_part(line)) entry.flags |= kLineIdle;
  return entry;
}

}  // namespace

void build_line_table(const char* data, size_t n, bool starts_line, LineTable& table) {
  table.lines.clear();
  // Room for the most lines at once: the array never grows by doubling.
  table.lines.reserve(kMaxTableLines);
  size_t at = 0;
  if (!starts_line) {
    const void* lf = std::memchr(data, '\n', n);
    at = lf == nullptr ? n : static_cast<size_t>(static_cast<const char*>(lf) - data) + 1;
  }
  table.first = static_cast<uint32_t>(at);
  if (at >= n) return;
  // The lines are found 64 bytes at a time by their LF bits. A line is odd
  // when it holds a 0x1A or a CR that no LF follows; such bytes are rare,
  // so only the place after the last one is kept: a line that begins there
  // or later is plain.
  uint64_t plain_from = 0;
  table.lines.resize(kMaxTableLines);
  LineEntry* out = table.lines.data();
  size_t count = 0;
  for (size_t base = at & ~size_t{63}; base < n && count < kMaxTableLines; base += 64) {
    ByteMasks m = masks_of(data + base);
    // Neither the slack after the stretch nor the bytes before its first line count.
    uint64_t counted = n - base >= 64 ? ~uint64_t{0} : (uint64_t{1} << (n - base)) - 1;
    if (base < at) counted &= ~uint64_t{0} << (at - base);
    // A CR is odd unless an LF follows it, the next block's first byte included.
    const uint64_t next_lf = base + 64 < n && data[base + 64] == '\n' ? uint64_t{1} << 63 : 0;
    const uint64_t odd = counted & (m.text_end | (m.cr & ~((m.lf >> 1) | next_lf)));
    for (uint64_t lfs = m.lf & counted; lfs != 0 && count < kMaxTableLines; lfs &= lfs - 1) {
      const size_t k = base + static_cast<size_t>(__builtin_ctzll(lfs));
      if (odd != 0) {
        const uint64_t odd_before = odd & ((uint64_t{1} << (k - base)) - 1);
        if (odd_before != 0) plain_from = base + 64 - static_cast<size_t>(__builtin_clzll(odd_before));
      }
      const uint32_t end = static_cast<uint32_t>(k + 1);
      if (at < plain_from) {
        out[count++] = LineEntry{end, 0, 0, static_cast<uint8_t>(kLineOdd | kLineLooked)};
      } else {
        const bool crlf = k > at && data[k - 1] == '\r';
        out[count++] = plain_line(data + at, k - at - (crlf ? 1 : 0), end, crlf);
      }
      at = k + 1;
    }
    if (odd != 0) plain_from = std::max<uint64_t>(plain_from, base + 64 - static_cast<size_t>(__builtin_clzll(odd)));
  }
  table.lines.resize(count);
}

size_t table_bytes(const LineTable& table) { return table.lines.capacity() * sizeof(LineEntry); }

}  // namespace zev
