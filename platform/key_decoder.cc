#include "platform/key_decoder.h"

#include "platform/console.h"

namespace zev {

namespace {

using Status = ByteSource::Status;

// Longest escape sequence taken apart; anything longer is junk, not a key.
constexpr int kMaxSequenceBytes = 32;

// The key of a sequence without parameters: ESC [ X or ESC O X.
Key plain_sequence_key(unsigned char final_byte) {
  switch (final_byte) {
    case 'A': return '8';
    case 'B': return '2';
    case 'C': return '6';
    case 'D': return '4';
    case 'H': return kKeyHome;
    case 'F': return kKeyEnd;
    default: return 0;
  }
}

// The key of ESC [ n ~ for the one-digit n that terminals send.
Key tilde_sequence_key(unsigned char digit) {
  switch (digit) {
    case '1':
    case '7': return kKeyHome;
    case '4':
    case '8': return kKeyEnd;
    case '5': return kKeyPageUp;
    case '6': return kKeyPageDown;
    default: return 0;
  }
}

bool is_parameter_or_intermediate(unsigned char b) { return b >= 0x20 && b <= 0x3F; }
bool is_final(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

Status KeyDecoder::next_byte(unsigned char& byte, int timeout_ms) {
  if (!pending_.empty()) {
    byte = static_cast<unsigned char>(pending_.front());
    pending_.erase(0, 1);
    return Status::byte;
  }
  if (ended_) return Status::end;
  for (;;) {
    Status s = source_.read_byte(byte, timeout_ms);
    if (s == Status::end) ended_ = true;
    if (s != Status::wake) return s;
    // Inside a sequence the wake waits until the sequence is read.
    wake_pending_ = true;
    if (timeout_ms < 0) return s;
  }
}

Key KeyDecoder::next_key() {
  for (;;) {
    unsigned char b = 0;
    if (!wake_pending_) {
      Status s = next_byte(b, -1);
      if (s != Status::byte && s != Status::wake) return static_cast<unsigned char>(kEsc);
    }
    if (wake_pending_) {
      wake_pending_ = false;
      return kKeyRedraw;
    }
    if (b != static_cast<unsigned char>(kEsc)) return b;

    unsigned char c = 0;
    if (next_byte(c, kLoneEscTimeoutMs) != Status::byte) return static_cast<unsigned char>(kEsc);
    Key key = 0;
    if (c == '[' || c == 'O') {
      key = finish_sequence(c == '[');
    } else {
      // ESC typed just before another key: both count.
      pending_.insert(pending_.begin(), static_cast<char>(c));
      return static_cast<unsigned char>(kEsc);
    }
    if (key != 0) return key;
    if (ended_ && pending_.empty()) return static_cast<unsigned char>(kEsc);
  }
}

// After ESC [ (csi) or ESC O: parameter bytes (for ESC [ intermediates too)
// up to one final byte. Only a sequence without parameters, or ESC [ with
// one digit and "~", can give a key.
Key KeyDecoder::finish_sequence(bool csi) {
  int parameters = 0;
  unsigned char digit = 0;
  for (int i = 0; i < kMaxSequenceBytes; ++i) {
    unsigned char b = 0;
    if (next_byte(b, kSequenceTimeoutMs) != Status::byte) return 0;
    if (csi && i == 0 && b == '[') {
      // The Linux console's F1 to F5: ESC [ [ and one more letter.
      next_byte(b, kSequenceTimeoutMs);
      return 0;
    }
    if (csi ? is_parameter_or_intermediate(b) : (b >= 0x30 && b <= 0x3F)) {
      digit = b;
      ++parameters;
      continue;
    }
    if (is_final(b)) {
      if (parameters == 0) return plain_sequence_key(b);
      return csi && parameters == 1 && b == '~' ? tilde_sequence_key(digit) : 0;
    }
    // A control or 8-bit byte breaks the sequence off; it is a key of its own.
    pending_.insert(pending_.begin(), static_cast<char>(b));
    return 0;
  }
  return 0;
}

}  // namespace zev
