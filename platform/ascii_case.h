// ASCII case as keys, zev.cfg keys and conference names compare it: only
// "A" to "Z" change, so no byte of a Shift-JIS character is touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zev {

inline unsigned char ascii_lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// ascii_lower on each of the eight bytes of word at once. No byte's sum
// reaches the next byte, so the result does not depend on byte order.
inline uint64_t ascii_lower_word(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint64_t low = word & kLow7;
  const uint64_t from_a = low + 0x3F3F3F3F3F3F3F3Full;     // high bit set when the byte is "A" or above
  const uint64_t past_z = low + 0x2525252525252525ull;     // high bit set when it is above "Z"
  const uint64_t upper = from_a & ~past_z & ~word & kHigh;  // and was below 0x80 to begin with
  return word | (upper >> 2);                               // 0x80 >> 2 is the case bit 0x20
}

// True when a and b are the same bytes once every "A" to "Z" is lowered.
inline bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(static_cast<unsigned char>(a[i])) != ascii_lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace zev
