#include "index/display_line_reader.h"

#include <algorithm>
#include <string_view>

#include "platform/shift_jis.h"
#include "platform/text_mode_bytes.h"

namespace zev {

namespace {

// Same answer as ends_with_lead_byte, without walking the whole line: a byte
// that is no lead byte always ends a character, so only the run of lead-range
// bytes at the end decides. An odd run ends in a lead byte.
bool last_byte_is_lead(const char* s, size_t n) {
  size_t run = 0;
  while (run < n && is_lead_byte(static_cast<unsigned char>(s[n - 1 - run]))) ++run;
  return run % 2 == 1;
}

// The state change of one display line of `length` bytes, carry included;
// `cut` when its 80th byte is a lead byte, which is then carried. Returns
// whether the line counts.
inline bool count_display_line(DisplayLineState& state, size_t length, bool cut, unsigned char last) {
  bool counts = !(state.previous_length == kDisplayLineBytes && length == 1);
  if (counts) {
    // Wraps instead of overflowing: callers keep the low 16 bits of the count.
    state.count = static_cast<int32_t>(static_cast<uint32_t>(state.count) + 1u);
  }
  state.previous_length = static_cast<uint16_t>(length);
  state.carry = cut ? last : 0;
  return counts;
}

}  // namespace

ReadStatus read_display_line(TextReader& log, DisplayLineState& state, DisplayLine& line) {
  size_t have = 0;
  if (state.carry != 0) line.bytes[have++] = static_cast<char>(state.carry);
  size_t got = 0;
  ReadStatus status = log.read_line(line.bytes + have, kDisplayLineBytes - have, got);
  size_t length = have + got;
  line.full_length = length;
  line.length = length;
  line.bytes[length] = '\0';
  if (length == 0) {
    // Nothing was read: the end of the log (or an error) is no display line.
    state.carry = 0;
    line.counts = false;
    return status == ReadStatus::ok ? ReadStatus::end : status;
  }
  bool cut = length == kDisplayLineBytes && last_byte_is_lead(line.bytes, length);
  line.counts = count_display_line(state, length, cut, static_cast<unsigned char>(line.bytes[length - 1]));
  if (cut) {
    line.length = --length;
    line.bytes[length] = '\0';
  }
  return status == ReadStatus::error ? status : ReadStatus::ok;
}

namespace {

// One display line through read_display_line, for whatever the fast path
// leaves: lone CR bytes, 0x1A, a line across the buffer's end, the end of
// the log. False when the skip has to stop.
bool skip_one_by_reading(TextReader& log, DisplayLineState& state) {
  DisplayLine line;
  return read_display_line(log, state, line) == ReadStatus::ok;
}

// Index of the first CR, LF or 0x1A among the n bytes at p, or n; when
// there is none among the first 80 bytes (all a display line can take),
// any index of at least 80. With 80 bytes at hand: two masks and no loop.
inline size_t next_special(const char* p, size_t n) {
  if (n < kDisplayLineBytes) return find_text_special(p, n);
  uint64_t low = text_special_mask(p);
  uint64_t high = (text_special_mask(p + 16) >> 48) | (uint64_t{1} << 16);  // bytes 64 to 79, then a stop
  size_t in_high = 64 + static_cast<size_t>(__builtin_ctzll(high));
  return low != 0 ? static_cast<size_t>(__builtin_ctzll(low)) : in_high;
}

// Passes over display lines straight in the reader's buffer, as long as
// each one lies whole in it and holds no CR but one just before its line
// end. Returns when the count is reached or the next display line needs
// the reading path.
void skip_in_buffer(TextReader& log, DisplayLineState& io_state, int32_t lines, std::string_view raw) {
  const char* data = raw.data();
  size_t size = raw.size();
  // A local copy stays in registers; stores through io_state would not.
  DisplayLineState state = io_state;
  size_t at = 0;  // first byte of the next display line
  while (state.count < lines) {
    size_t have = state.carry != 0 ? 1 : 0;
    size_t room = kDisplayLineBytes - have;  // bytes this display line may still take
    size_t k = next_special(data + at, size - at);
    if (k >= room) {
      // No line end among the next `room` bytes: a full display line of 80.
      // Judged by the run of lead-range bytes before the cut; a carried
      // byte is a lead byte and extends a run that fills the whole line.
      const char* p = data + at;
      size_t run = 0;
      while (run < room && is_lead_byte(static_cast<unsigned char>(p[room - 1 - run]))) ++run;
      if (run == room && have == 1 && is_lead_byte(state.carry)) ++run;
      count_display_line(state, kDisplayLineBytes, run % 2 == 1, static_cast<unsigned char>(p[room - 1]));
      at += room;
      continue;
    }
    if (at + k >= size) break;  // the display line runs past the buffer
    size_t step = k + 1;
    char c = data[at + k];
    if (c == '\r') {
      // CR LF: the CR is dropped and not counted.
      if (at + k + 1 >= size || data[at + k + 1] != '\n') break;
      ++step;
    } else if (c != '\n') {
      break;  // 0x1A ends the text
    }
    count_display_line(state, have + k + 1, false, 0);
    at += step;
  }
  io_state = state;
  log.skip_buffered(at);
}

}  // namespace

void skip_display_lines(TextReader& log, DisplayLineState& state, int32_t lines) {
  // Bodies are most of a log, so this sets the scan's speed: the text is
  // passed over where it lies, and only the rare shapes are read.
  std::string_view raw;
  while (state.count < lines) {
    if (log.peek_buffered(raw) == ReadStatus::ok) {
      skip_in_buffer(log, state, lines, raw);
      if (state.count >= lines) return;
    }
    if (!skip_one_by_reading(log, state)) return;
  }
}

}  // namespace zev
