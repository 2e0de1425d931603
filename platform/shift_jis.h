// Byte classes of Shift-JIS (CP932) text, shared by every part that cuts,
// scans or shows log text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zev {

// True for the first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
inline bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// True for a byte that may follow a lead byte (0x40-0x7E, 0x80-0xFC).
inline bool is_trail_byte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// True when the last of the n bytes at s is the first byte of a double-byte
// character, judged by walking the text from its first byte.
inline bool ends_with_lead_byte(const char* s, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (is_lead_byte(static_cast<unsigned char>(s[i]))) {
      if (i + 1 == n) return true;
      i += 2;
    } else {
      ++i;
    }
  }
  return false;
}

// The longest prefix of the n bytes at s that is at most max bytes and does
// not end in the middle of a double-byte character.
inline size_t cut_on_char_boundary(const char* s, size_t n, size_t max) {
  if (n <= max) return n;
  return ends_with_lead_byte(s, max) ? max - 1 : max;
}

}  // namespace zev
