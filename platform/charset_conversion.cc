#include "platform/charset_conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/shift_jis.h"

namespace zev {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
// Enough bytes after a cut-off character to complete any character.
constexpr size_t kJoinBytes = 8;

bool in_range(const char* s, size_t n, size_t i, unsigned lo, unsigned hi) {
  if (i >= n) return false;
  const auto b = static_cast<unsigned char>(s[i]);
  return b >= lo && b <= hi;
}

// Bytes of the UTF-8 character that begins with b, or 0 when none does.
size_t utf8_expected_length(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// How many bytes at s form the UTF-8 character there: all of a well-formed
// one, or the leading bytes that could have begun one (at least 1).
size_t utf8_length(const char* s, size_t n) {
  const auto b = static_cast<unsigned char>(s[0]);
  const size_t want = utf8_expected_length(b);
  if (want <= 1) return 1;
  // The second byte's range also rules out overlong forms, surrogates and
  // code points beyond U+10FFFF.
  const unsigned lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
  const unsigned hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
  if (!in_range(s, n, 1, lo, hi)) return 1;
  size_t i = 2;
  while (i < want && in_range(s, n, i, 0x80, 0xBF)) ++i;
  return i;
}

size_t euc_jp_length(const char* s, size_t n) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b == 0x8E) return in_range(s, n, 1, 0xA1, 0xDF) ? 2 : 1;
  if (b == 0x8F) return in_range(s, n, 1, 0xA1, 0xFE) && in_range(s, n, 2, 0xA1, 0xFE) ? 3 : 1;
  if (b >= 0xA1 && b <= 0xFE) return in_range(s, n, 1, 0xA1, 0xFE) ? 2 : 1;
  return 1;
}

size_t cp932_length(const char* s, size_t n) {
  if (is_lead_byte(static_cast<unsigned char>(s[0])) && n > 1 && is_trail_byte(static_cast<unsigned char>(s[1]))) return 2;
  return 1;
}

iconv_t open_converter(SourceCharset source) {
  switch (source) {
    case SourceCharset::cp932: return iconv_open("UTF-8", "CP932");
    case SourceCharset::utf8: return iconv_open("CP932", "UTF-8");
    // The variant that keeps the vendor characters CP932 adds to JIS.
    case SourceCharset::euc_jp: return iconv_open("CP932", "EUC-JP-MS");
  }
  return kNoConverter;
}

}  // namespace

CharsetConverter::CharsetConverter(SourceCharset source) : source_(source), cd_(open_converter(source)) {}

CharsetConverter::~CharsetConverter() {
  if (cd_ != kNoConverter) iconv_close(cd_);
}

void CharsetConverter::advance(const char* s, size_t n) {
  if (replaced_ > 0) return;  // only the first replacement's place is kept
  const char* end = s + n;
  while (const char* lf = static_cast<const char*>(std::memchr(s, '\n', static_cast<size_t>(end - s)))) {
    ++at_.line;
    at_.byte = 0;
    s = lf + 1;
  }
  at_.byte += static_cast<size_t>(end - s);
}

void CharsetConverter::replace(size_t length, std::string& out) {
  if (replaced_ == 0) first_replaced_ = at_;
  ++replaced_;
  if (source_ == SourceCharset::cp932) {
    out.append(length, kUtf8Placeholder);
  } else {
    out.append(kCp932Placeholder);
  }
}

size_t CharsetConverter::convert_some(std::string_view input, std::string& out) {
  const char* in = input.data();
  size_t in_left = input.size();
  while (in_left > 0) {
    const size_t old_size = out.size();
    out.resize(old_size + in_left * 3 + 16);
    char* out_ptr = out.data() + old_size;
    size_t out_left = out.size() - old_size;
    const char* before = in;
    size_t r = cd_ == kNoConverter ? static_cast<size_t>(-1)
                                   : iconv(cd_, const_cast<char**>(&in), &in_left, &out_ptr, &out_left);
    const int error = cd_ == kNoConverter ? EILSEQ : errno;
    out.resize(out.size() - out_left);
    advance(before, static_cast<size_t>(in - before));
    if (r != static_cast<size_t>(-1)) break;
    if (error == E2BIG) continue;
    if (error == EINVAL) break;  // a character cut off at the end: wait for the rest
    size_t length = source_ == SourceCharset::utf8     ? utf8_length(in, in_left)
                    : source_ == SourceCharset::euc_jp ? euc_jp_length(in, in_left)
                                                       : cp932_length(in, in_left);
    replace(length, out);
    advance(in, length);
    in += length;
    in_left -= length;
  }
  return input.size() - in_left;
}

void CharsetConverter::convert(std::string_view piece, std::string& out) {
  if (!pending_.empty()) {
    const size_t held = pending_.size();
    std::string head = pending_;
    head.append(piece.substr(0, kJoinBytes));
    pending_.clear();
    const size_t used = convert_some(head, out);
    if (used < held) {  // still not complete: piece was too short to finish it
      pending_ = head.substr(used);
      return;
    }
    piece.remove_prefix(std::min(piece.size(), used - held));
  }
  const size_t used = convert_some(piece, out);
  pending_.assign(piece.substr(used));
}

void CharsetConverter::finish(std::string& out) {
  if (pending_.empty()) return;
  replace(pending_.size(), out);
  advance(pending_.data(), pending_.size());
  pending_.clear();
}

bool is_utf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t want = utf8_expected_length(static_cast<unsigned char>(text[i]));
    if (want == 0 || utf8_length(text.data() + i, text.size() - i) != want) return false;
    i += want;
  }
  return true;
}

ConvertedText convert_text(SourceCharset source, std::string_view text) {
  CharsetConverter converter(source);
  ConvertedText result;
  converter.convert(text, result.text);
  converter.finish(result.text);
  result.replaced = converter.replaced();
  result.first_replaced = converter.first_replaced();
  return result;
}

}  // namespace zev
