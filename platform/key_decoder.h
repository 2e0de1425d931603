// Turns the bytes a terminal sends into the keys the screens read: arrow
// keys become the keypad digits, PgUp, PgDn, Home and End their named keys,
// other escape sequences vanish, a lone ESC stays ESC and the end of input
// reads as ESC.
#pragma once

#include <string>
#include <string_view>

#include "platform/byte_source.h"
#include "platform/key.h"

namespace zev {

// How long a byte after ESC may take to count as part of an escape sequence.
inline constexpr int kLoneEscTimeoutMs = 30;
// How long each further byte of a started sequence may take.
inline constexpr int kSequenceTimeoutMs = 100;

class KeyDecoder {
 public:
  explicit KeyDecoder(ByteSource& source) : source_(source) {}

  // Waits for the next key. ESC [ A/B/C/D and ESC O A/B/C/D give '8', '2',
  // '6', '4'; ESC [5~ and ESC [6~ PgUp and PgDn; ESC [1~, ESC [7~, ESC [H
  // and ESC O H Home; ESC [4~, ESC [8~, ESC [F and ESC O F End. Any other
  // escape sequence is swallowed and the wait goes on.
  // ESC with nothing after it within kLoneEscTimeoutMs is ESC; ESC followed
  // at once by another key is ESC, then that key. End of input is ESC. A
  // wake of the source gives kKeyRedraw, after the sequence it came in.
  Key next_key();

  // Puts bytes in front of the input, to be read before anything else.
  void push_back(std::string_view bytes) { pending_.insert(0, bytes); }
  // Forgets bytes held back (input left over from before a command ran).
  void discard_pending() { pending_.clear(); }

 private:
  ByteSource::Status next_byte(unsigned char& byte, int timeout_ms);
  // Returns the key the sequence stands for, or 0 when it is swallowed.
  Key finish_sequence(bool csi);

  ByteSource& source_;
  std::string pending_;
  bool ended_ = false;
  bool wake_pending_ = false;
};

}  // namespace zev
