// Where input bytes come from: a terminal, a pipe or a test script.
#pragma once

namespace zev {

class ByteSource {
 public:
  // wake: the wait was cut short by a terminal event (a resize, a continue
  // after a stop) that the screen on show must answer by drawing itself.
  enum class Status { byte, timeout, end, wake };
  virtual ~ByteSource() = default;
  // Waits at most timeout_ms (for ever when negative) for one byte. After
  // `end` (end of input or a read error) every later call gives `end` too.
  virtual Status read_byte(unsigned char& byte, int timeout_ms) = 0;
};

}  // namespace zev
