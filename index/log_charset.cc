#include "index/log_charset.h"

#include "platform/charset_conversion.h"

namespace zev {

namespace {

// Japanese characters a log's text is made of, fewer than which prove nothing.
constexpr size_t kMinJapanese = 4;
// EUC-JP kana (rows 4 and 5) per 100 double-byte characters, at least.
constexpr size_t kMinKanaPercent = 20;

unsigned char at(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

// The sample without a last character that its end cut off: only when the
// sample is not the whole log, and only the bytes that could begin one.
std::string_view without_cut_tail(std::string_view sample, bool whole, size_t (*tail)(std::string_view)) {
  if (whole) return sample;
  return sample.substr(0, sample.size() - tail(sample));
}

size_t utf8_cut_tail(std::string_view s) {
  // A character is at most 4 bytes: look back at most 3 for its first byte.
  for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const unsigned char b = at(s, s.size() - back);
    if (b < 0x80) return 0;
    if (b >= 0xC0) {
      const size_t want = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      return want > back ? back : 0;
    }
  }
  return 0;
}

bool is_japanese(char32_t cp) {
  return (cp >= 0x3040 && cp <= 0x30FF) ||  // kana
         (cp >= 0x4E00 && cp <= 0x9FFF) ||  // kanji
         (cp >= 0xFF01 && cp <= 0xFF9F);    // full-width forms, half-width katakana
}

// Well-formed UTF-8, but for a last character cut off when the sample is
// not the whole log; a byte order mark first is left out.
bool utf8_well_formed(std::string_view& sample, bool whole) {
  if (sample.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) sample.remove_prefix(kUtf8ByteOrderMark.size());
  sample = without_cut_tail(sample, whole, utf8_cut_tail);
  return is_utf8(sample);
}

bool looks_like_utf8(std::string_view sample, bool whole) {
  if (!utf8_well_formed(sample, whole)) return false;
  size_t japanese = 0;
  for (size_t i = 0; i + 2 < sample.size(); ++i) {
    const unsigned char b = at(sample, i);
    if (b < 0xE0 || b > 0xEF) continue;
    const char32_t cp = ((b & 0x0Fu) << 12) | ((at(sample, i + 1) & 0x3Fu) << 6) | (at(sample, i + 2) & 0x3Fu);
    if (is_japanese(cp) && ++japanese >= kMinJapanese) return true;
    i += 2;
  }
  return false;
}

bool in(unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// The sample read as EUC-JP, counting its pairs and kana: false at its
// first byte that is not, but for a last character cut off when the sample
// is not the whole log. The cut is found on the way, not by a walk of its
// own: most samples are Shift-JIS, and fail within their first line.
bool euc_jp_well_formed(std::string_view sample, bool whole, size_t& pairs, size_t& kana) {
  pairs = 0;
  kana = 0;
  size_t i = 0;
  while (i < sample.size()) {
    const unsigned char b = at(sample, i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    if (b == 0x8F) {  // JIS X 0212: three bytes
      if (i + 2 >= sample.size()) return !whole;
      if (!in(at(sample, i + 1), 0xA1, 0xFE) || !in(at(sample, i + 2), 0xA1, 0xFE)) return false;
      i += 3;
      continue;
    }
    if (i + 1 >= sample.size()) return !whole;
    const unsigned char second = at(sample, i + 1);
    if (b == 0x8E) {  // half-width katakana
      if (!in(second, 0xA1, 0xDF)) return false;
    } else if (in(b, 0xA1, 0xFE) && in(second, 0xA1, 0xFE)) {
      ++pairs;
      if (b == 0xA4 || b == 0xA5) ++kana;
    } else {
      return false;
    }
    i += 2;
  }
  return true;
}

bool looks_like_euc_jp(std::string_view sample, bool whole) {
  size_t pairs = 0;
  size_t kana = 0;
  if (!euc_jp_well_formed(sample, whole, pairs, kana)) return false;
  return kana >= kMinJapanese && kana * 100 >= pairs * kMinKanaPercent;
}

}  // namespace

LogCharset detect_log_charset(std::string_view sample, bool whole) {
  if (looks_like_utf8(sample, whole)) return LogCharset::utf8;
  if (looks_like_euc_jp(sample, whole)) return LogCharset::euc_jp;
  return LogCharset::shift_jis;
}

bool shift_jis_from_start(std::string_view first_bytes) {
  size_t pairs = 0;
  size_t kana = 0;
  return !utf8_well_formed(first_bytes, false) && !euc_jp_well_formed(first_bytes, false, pairs, kana);
}

}  // namespace zev
