#include "index/line_table.h"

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

// How many of the 16 bytes at p, counted back from the last, are in the
// lead byte range one after the other: most runs end within 16.
size_t lead_run_in_16(const char* p) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // b - low <= high - low, unsigned, for both ranges of lead bytes.
  const __m128i low = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(0x81)));
  const __m128i high = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0)));
  const __m128i in_low = _mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(0x9F - 0x81)), low);
  const __m128i in_high = _mm_cmpeq_epi8(_mm_min_epu8(high, _mm_set1_epi8(0xFC - 0xE0)), high);
  const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(in_low, in_high))) & 0xFFFF;
  return other == 0 ? 16 : static_cast<size_t>(__builtin_clz(other)) - 16;
#else
  size_t run = 0;
  while (run < 16 && is_lead_byte(static_cast<unsigned char>(p[15 - run]))) ++run;
  return run;
#endif
}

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
    size_t run = lead_run_in_16(last - 15);
    if (run == 16) {
      while (run < kDisplayLineBytes && is_lead_byte(static_cast<unsigned char>(last[-static_cast<ptrdiff_t>(run)]))) ++run;
    }
    ++count;
    at += run % 2 == 1 ? kDisplayLineBytes - 1 : kDisplayLineBytes;
  }
  const size_t rest = total - at;
  // The line end alone after a display line of 80 does not count.
  if (!(rest == 1 && count > 0)) ++count;
  entry.display_lines = static_cast<uint16_t>(count);
  entry.last_length = static_cast<uint8_t>(rest);
}

// Finds the CR, LF and 0x1A bytes of a stretch in order, 64 bytes at a
// time, keeping the mask of the current 64 between calls. Loads may reach
// 63 bytes past the stretch's end, into its slack.
class SpecialBytes {
 public:
  SpecialBytes(const char* data, size_t n) : data_(data), n_(n) {}

  // Position of the first special byte at or after from, or n.
  size_t next(size_t from) {
    if (from >= n_) return n_;
    if (from < block_ || from >= block_ + 64) {
      block_ = from;
      mask_ = text_special_mask(data_ + block_);
    }
    uint64_t mask = mask_ & (~uint64_t{0} << (from - block_));
    while (mask == 0) {
      block_ += 64;
      if (block_ >= n_) return n_;
      mask_ = mask = text_special_mask(data_ + block_);
    }
    const size_t at = block_ + static_cast<size_t>(__builtin_ctzll(mask));
    return at < n_ ? at : n_;
  }

 private:
  const char* data_;
  size_t n_;
  size_t block_ = SIZE_MAX - 64;
  uint64_t mask_ = 0;
};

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
  SpecialBytes specials(data, n);
  while (at < n && table.lines.size() < kMaxTableLines) {
    const size_t k = specials.next(at);
    if (k >= n) break;  // the line ends beyond the stretch
    LineEntry entry;
    size_t length = k - at;
    if (data[k] == '\n' || (data[k] == '\r' && k + 1 < n && data[k + 1] == '\n')) {
      entry.end = static_cast<uint32_t>(k + (data[k] == '\n' ? 1 : 2));
      if (data[k] == '\r') entry.flags = kLineCrLf;
    } else {
      const void* lf = std::memchr(data + k, '\n', n - k);
      if (lf == nullptr) break;
      entry.end = static_cast<uint32_t>(static_cast<const char*>(lf) - data) + 1;
      entry.flags = kLineOdd | kLineLooked;
    }
    if ((entry.flags & kLineOdd) == 0) {
      if (length < kDisplayLineBytes && kQuietFirstBytes[static_cast<unsigned char>(data[at])]) {
        // Most lines: one display line, and a first byte that settles the flags.
        entry.display_lines = 1;
        entry.last_length = static_cast<uint8_t>(length + 1);
        entry.flags |= kLineIdle | (length == 0 ? kLineEmpty : 0);
      } else if (length >= kLongestCountedLine) {
        entry.flags = kLineOdd | kLineLooked;
      } else {
        if (length < kDisplayLineBytes) {
          entry.display_lines = 1;
          entry.last_length = static_cast<uint8_t>(length + 1);
        } else {
          count_display_lines(data + at, length, entry);
        }
        if (length == 0) entry.flags |= kLineEmpty;
        // A line the loop reads in pieces may hold an entry's head in any of them.
        const std::string_view text(data + at, length);
        if (length + 1 > kLogLineBytes || text.starts_with(kEntryHead)) entry.flags |= kLineLooked;
        if (text == kSeparator) entry.flags |= kLineSeparator;
        if (length + 1 <= kLogLineBytes && does_nothing_in_header_part(text)) entry.flags |= kLineIdle;
      }
    }
    table.lines.push_back(entry);
    at = entry.end;
  }
}

size_t table_bytes(const LineTable& table) { return table.lines.capacity() * sizeof(LineEntry); }

}  // namespace zev
