// Finding the bytes that matter to a text-mode reader (CR, LF and the text
// end 0x1A) sixteen or sixty-four at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zev {

// The byte that ends the text of a text-mode file.
inline constexpr char kTextEnd = 0x1A;

// Index of the first CR, LF or 0x1A among p[0, n); n when there is none.
size_t find_text_special(const char* p, size_t n);

#if defined(__SSE2__)
// Bit i set when byte i of the 16 in v is CR, LF or 0x1A.
inline uint64_t text_special_bits(__m128i v) {
  const __m128i cr = _mm_set1_epi8(0x0D);
  // LF (0x0A) and 0x1A differ only in bit 4: one compare finds both.
  const __m128i bit4 = _mm_set1_epi8(0x10);
  const __m128i lf_or_end = _mm_set1_epi8(0x1A);
  __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(_mm_or_si128(v, bit4), lf_or_end));
  return static_cast<uint32_t>(_mm_movemask_epi8(hit));
}
#endif

// Bit i set when p[i] is CR, LF or 0x1A, for the 64 bytes at p. Inline:
// a caller that walks a buffer by it calls it for every 64 bytes.
inline uint64_t text_special_mask(const char* p) {
  uint64_t mask = 0;
#if defined(__SSE2__)
  for (int c = 0; c < 4; ++c) {
    mask |= text_special_bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * c))) << (16 * c);
  }
#else
  for (int i = 0; i < 64; ++i) {
    if (p[i] == '\r' || p[i] == '\n' || p[i] == 0x1A) mask |= uint64_t{1} << i;
  }
#endif
  return mask;
}

}  // namespace zev
