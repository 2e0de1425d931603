#include "index/display_line_reader.h"

#include "platform/shift_jis.h"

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
  state.carry = 0;
  if (length == 0) {
    // Nothing was read: the end of the log (or an error) is no display line.
    line.counts = false;
    return status == ReadStatus::ok ? ReadStatus::end : status;
  }
  line.counts = !(state.previous_length == kDisplayLineBytes && length == 1);
  // Wraps instead of overflowing: callers keep the low 16 bits of the count.
  if (line.counts) state.count = static_cast<int32_t>(static_cast<uint32_t>(state.count) + 1u);
  state.previous_length = static_cast<uint16_t>(length);
  if (length == kDisplayLineBytes && last_byte_is_lead(line.bytes, length)) {
    state.carry = static_cast<unsigned char>(line.bytes[length - 1]);
    line.length = --length;
    line.bytes[length] = '\0';
  }
  return status == ReadStatus::error ? status : ReadStatus::ok;
}

void skip_display_lines(TextReader& log, DisplayLineState& state, int32_t lines) {
  // read_display_line without keeping the text: the same rule, fewer
  // stores. Bodies are most of a log, so this loop sets the scan's speed.
  char bytes[kDisplayLineBytes + 1];
  while (state.count < lines) {
    size_t have = 0;
    if (state.carry != 0) bytes[have++] = static_cast<char>(state.carry);
    size_t got = 0;
    ReadStatus status = log.read_line(bytes + have, kDisplayLineBytes - have, got);
    size_t length = have + got;
    if (length == 0) return;
    if (!(state.previous_length == kDisplayLineBytes && length == 1)) {
      state.count = static_cast<int32_t>(static_cast<uint32_t>(state.count) + 1u);
    }
    state.previous_length = static_cast<uint16_t>(length);
    bool cut = length == kDisplayLineBytes && last_byte_is_lead(bytes, length);
    state.carry = cut ? static_cast<unsigned char>(bytes[length - 1]) : 0;
    if (status != ReadStatus::ok) return;
  }
}

}  // namespace zev
