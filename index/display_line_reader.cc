#include "index/display_line_reader.h"

#include "platform/shift_jis.h"

namespace zev {

ReadStatus read_display_line(TextReader& log, DisplayLineState& state, DisplayLine& line) {
  size_t have = 0;
  if (state.carry != 0) line.bytes[have++] = static_cast<char>(state.carry);
  size_t got = 0;
  ReadStatus status = log.read_line(line.bytes + have, kDisplayLineBytes - have, got);
  size_t length = have + got;
  line.full_length = length;
  line.counts = !(state.previous_length == kDisplayLineBytes && length == 1);
  if (line.counts) ++state.count;
  state.previous_length = static_cast<uint16_t>(length);
  state.carry = 0;
  if (length == kDisplayLineBytes && ends_with_lead_byte(line.bytes, length)) {
    state.carry = static_cast<unsigned char>(line.bytes[length - 1]);
    --length;
  }
  line.bytes[length] = '\0';
  line.length = length;
  return status == ReadStatus::error ? status : (length > 0 || line.full_length > 0 ? ReadStatus::ok : status);
}

}  // namespace zev
