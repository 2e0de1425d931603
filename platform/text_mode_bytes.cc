/*
 * Finds the first CR, LF or 0x1A by testing whole 16-byte blocks, then single bytes.
 */
#include "platform/text_mode_bytes.h"

namespace zev {

size_t find_text_special(const char* p, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    uint64_t bits = text_special_bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    if (bits != 0) return i + static_cast<size_t>(__builtin_ctzll(bits));
  }
#endif
  // Takes the last n % 16 bytes, so no load passes p + n.
  for (; i < n; ++i) {
    char c = p[i];
    if (c == '\r' || c == '\n' || c == kTextEnd) return i;
  }
  return n;
}

}  // namespace zev
