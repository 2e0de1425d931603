/*
 * Finds a Shift-JIS pattern in text with ASCII letters matching either case. The constructor
 * prepares a fold mask and the wanted bytes; find compares raw bytes, in wide blocks where the
 * processor allows and singly at the end. A hit may therefore begin on the second byte of a
 * character, so text_contains and find_match_spans accept it only after starts_character agrees.
 */
#include "index/text_finder.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZEV_HAVE_AVX2_PATH 1
#endif

#include "platform/shift_jis.h"

namespace zev {

namespace {
bool is_ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

TextFinder::TextFinder(std::string_view pattern) : want_(pattern), fold_(pattern.size(), '\0') {
  for (size_t i = 0; i < pattern.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(pattern[i]);
    if (is_lead_byte(c)) {
      // Leaves the mask at 0 for the trail byte. Folding it would make the pair 0x83 0x41 also
      // match 0x83 0x61, which is a different character.
      ++i;  // its trail byte is matched exactly, whatever it looks like
    } else if (is_ascii_letter(c)) {
      fold_[i] = 0x20;
      want_[i] = static_cast<char>(c | 0x20);
    }
  }
}

bool TextFinder::matches_at(const char* p) const {
  for (size_t i = 0; i < want_.size(); ++i) {
    if ((p[i] | fold_[i]) != want_[i]) return false;
  }
  return true;
}

// Candidates are places where the first and the last byte both match (a
// letter's byte ORed with 0x20 equals its lower case only for its two
// cases); each is then checked whole.
size_t TextFinder::find(const char* p, size_t n) const {
  const size_t m = want_.size();
  // Returning n means no match. An empty pattern takes this way out too, before fold_[0] would be
  // read.
  if (m == 0 || n < m) return n;
  const size_t last = m - 1;
  size_t i = 0;
  // Moves i past the starts it has ruled out, so the loops below carry on from there instead of
  // beginning again.
  if (size_t found = find_in_wide_blocks(p, n, i); found != n) return found;
#if defined(__SSE2__)
  const __m128i first_fold = _mm_set1_epi8(fold_[0]);
  const __m128i first_want = _mm_set1_epi8(want_[0]);
  const __m128i last_fold = _mm_set1_epi8(fold_[last]);
  const __m128i last_want = _mm_set1_epi8(want_[last]);
  // The second load reaches up to byte i + last + 15, which the condition keeps inside the text: a
  // 5-byte pattern needs 20 bytes left to test 16 starts.
  for (; i + 16 + last <= n; i += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + last));
    __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, first_fold), first_want),
                                _mm_cmpeq_epi8(_mm_or_si128(b, last_fold), last_want));
    uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(hit));
    while (bits != 0) {
      size_t at = i + static_cast<size_t>(__builtin_ctz(bits));
      if (matches_at(p + at)) return at;
      // Drops the lowest candidate, so candidates are checked from left to right and the first
      // match is the one returned.
      bits &= bits - 1;
    }
  }
#endif
  // Takes the starts too close to the end for a full block, or all of them in a short text.
  for (; i + m <= n; ++i) {
    if (matches_at(p + i)) return i;
  }
  return n;
}

#if defined(ZEV_HAVE_AVX2_PATH)
namespace {
bool cpu_has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
}  // namespace

// Built for AVX2 alone and called only where the processor has it.
__attribute__((target("avx2"))) size_t TextFinder::find_in_wide_blocks(const char* p, size_t n, size_t& i) const {
  // With i untouched, the whole text is left to the narrower loops in find.
  if (!cpu_has_avx2()) return n;
  const size_t last = want_.size() - 1;
  const __m256i first_fold = _mm256_set1_epi8(fold_[0]);
  const __m256i first_want = _mm256_set1_epi8(want_[0]);
  const __m256i last_fold = _mm256_set1_epi8(fold_[last]);
  const __m256i last_want = _mm256_set1_epi8(want_[last]);
  for (; i + 32 + last <= n; i += 32) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + last));
    __m256i hit = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, first_fold), first_want),
                                   _mm256_cmpeq_epi8(_mm256_or_si256(b, last_fold), last_want));
    uint32_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(hit));
    while (bits != 0) {
      size_t at = i + static_cast<size_t>(__builtin_ctz(bits));
      if (matches_at(p + at)) return at;
      bits &= bits - 1;
    }
  }
  return n;
}
#else
size_t TextFinder::find_in_wide_blocks(const char*, size_t n, size_t&) const { return n; }
#endif

bool starts_character(const char* known_start, const char* p) {
  // The byte before a run of lead-range bytes ends a character, and the run
  // pairs up from there: p begins one when the run is even.
  size_t run = 0;
  while (p - run > known_start && is_lead_byte(static_cast<unsigned char>(p[-1 - static_cast<ptrdiff_t>(run)]))) ++run;
  // For 0x83 0x61 with p at 0x61 the run is 1, so p is a trail byte and not the letter "a".
  // known_start must itself begin a character, or the pairing is off by one.
  return run % 2 == 0;
}

bool text_contains(std::string_view text, const TextFinder& finder) {
  const char* begin = text.data();
  size_t from = 0;
  while (from < text.size()) {
    size_t at = from + finder.find(begin + from, text.size() - from);
    // find returns the length it was given when nothing matches, which makes at equal to
    // text.size().
    if (at >= text.size()) return false;
    // Measured from the beginning of the text and not from "from", which may lie in the middle of
    // a character after a rejected hit.
    if (starts_character(begin, begin + at)) return true;
    from = at + 1;
  }
  return false;
}

std::vector<MatchSpan> find_match_spans(std::string_view text, const std::vector<TextFinder>& finders) {
  // Marking bytes first lets overlapping hits, from one finder or several, melt together: "aa" in
  // "aaa" hits at 0 and 1 and gives the single span 0 to 3.
  std::vector<bool> covered(text.size(), false);
  for (const TextFinder& f : finders) {
    for (size_t from = 0; from < text.size();) {
      size_t at = from + f.find(text.data() + from, text.size() - from);
      if (at >= text.size()) break;
      if (starts_character(text.data(), text.data() + at)) {
        for (size_t i = at; i < at + f.size(); ++i) covered[i] = true;
      }
      from = at + 1;
    }
  }
  std::vector<MatchSpan> spans;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!covered[i]) continue;
    // end is one past the last covered byte, so touching matches join as well: "ab" and "cd" in
    // "abcd" give one span. The result is in ascending order without overlaps.
    if (!spans.empty() && spans.back().end == i) {
      spans.back().end = i + 1;
    } else {
      spans.push_back({i, i + 1});
    }
  }
  return spans;
}

}  // namespace zev
