/*
 * Turns Shift-JIS text into what the user's terminal can show. The locale check tells whether that
 * terminal takes UTF-8; DisplayTranslator serves that case, append_for_shift_jis_terminal the
 * other. The translator looks up each non-ASCII byte or pair in tables of finished glyphs and
 * fills an entry on first use: convert gives the code point, columns_of its width, encode_utf8 the
 * bytes. Translating changes the tables and the iconv state, so one translator must not run in two
 * threads at once.
 */
#include "platform/display_charset.h"

#include <langinfo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/east_asian_width.h"
#include "platform/shift_jis.h"

namespace zev {

namespace {

bool codeset_is_utf8(const char* name) {
  return strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "utf8") == 0;
}

// The locale name the C library would take for LC_CTYPE.
const char* ctype_locale_name() {
  // An empty variable counts as unset: with LC_ALL empty and LANG=C.UTF-8, the answer is C.UTF-8.
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') return v;
  }
  return "";
}

// Lead bytes 0x81-0x9F take slots 0-30, 0xE0-0xFC slots 31-59.
size_t lead_slot(unsigned char lead) { return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31; }
// One more than the highest slot, 0xFC - 0xE0 + 31 = 59. It sizes pairs_, so it has to grow with
// lead_slot.
constexpr size_t kLeadSlots = 60;

// Writes 1 to 4 bytes to out, with no terminating null, and returns how many. U+6F22 takes three:
// 0xE0 | 6, 0x80 | 0x3C, 0x80 | 0x22, that is E6 BC A2.
size_t encode_utf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

}  // namespace

bool user_locale_is_utf8() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) {
    // newlocale fails for a locale that is not installed, so its name decides: xx_YY.utf8@euro is
    // cut down to utf8.
    const char* dot = std::strchr(ctype_locale_name(), '.');
    if (dot == nullptr) return false;
    std::string codeset(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    return codeset_is_utf8(codeset.c_str());
  }
  bool utf8 = codeset_is_utf8(nl_langinfo_l(CODESET, loc));
  freelocale(loc);
  return utf8;
}

int parse_ambiwidth(const char* value) {
  if (value == nullptr) return 0;
  if (std::strcmp(value, "1") == 0) return 1;
  if (std::strcmp(value, "2") == 0) return 2;
  return 0;
}

void append_for_shift_jis_terminal(std::string_view text, std::string& out) {
  const auto is_c1 = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 && b <= 0x9F;
  };
  if (std::none_of(text.begin(), text.end(), is_c1)) {
    out.append(text);
    return;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (is_lead_byte(b) && i + 1 < text.size() && is_trail_byte(static_cast<unsigned char>(text[i + 1]))) {
      out.append(text.substr(i, 2));
      ++i;
    } else {
      out += is_c1(text[i]) ? kUnmappablePlaceholder : text[i];
    }
  }
}

DisplayTranslator::DisplayTranslator(int ambiguous_width)
    : ambiguous_width_(ambiguous_width == 2 ? 2 : 1),
      to_utf32_(iconv_open("UTF-32LE", "CP932")),
      // Widths are a property of the characters, not of the user's locale.
      width_locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))),
      pairs_(kLeadSlots * 256) {}

DisplayTranslator::~DisplayTranslator() {
  if (to_utf32_ != reinterpret_cast<iconv_t>(-1)) iconv_close(to_utf32_);
  if (width_locale_ != static_cast<locale_t>(nullptr)) freelocale(width_locale_);
}

long DisplayTranslator::convert(const char* bytes, size_t n) {
  if (to_utf32_ == reinterpret_cast<iconv_t>(-1)) return -1;
  char in[2];
  std::memcpy(in, bytes, n);
  char* in_ptr = in;
  size_t in_left = n;
  unsigned char out[8];
  char* out_ptr = reinterpret_cast<char*>(out);
  size_t out_left = sizeof out;
  iconv(to_utf32_, nullptr, nullptr, nullptr, nullptr);
  size_t r = iconv(to_utf32_, &in_ptr, &in_left, &out_ptr, &out_left);
  // The input must give exactly one UTF-32 unit. There is room for two in out, so a longer result
  // is seen and refused.
  if (r == static_cast<size_t>(-1) || in_left != 0 || sizeof out - out_left != 4) return -1;
  unsigned long code = 0;
  for (size_t i = 0; i < 4; ++i) code |= static_cast<unsigned long>(out[i]) << (8 * i);
  return static_cast<long>(code);
}

int DisplayTranslator::columns_of(char32_t cp) {
  if (is_ambiguous_width(cp)) return ambiguous_width_;
  locale_t previous = static_cast<locale_t>(nullptr);
  // uselocale changes the calling thread only, and the old locale goes back right after wcwidth.
  if (width_locale_ != static_cast<locale_t>(nullptr)) previous = uselocale(width_locale_);
  int w = wcwidth(static_cast<wchar_t>(cp));
  if (previous != static_cast<locale_t>(nullptr)) uselocale(previous);
  // wcwidth gives -1 for an unprintable character and 0 for a combining one; both count as nothing
  // to show.
  return w == 1 || w == 2 ? w : 0;
}

DisplayTranslator::Glyph DisplayTranslator::make_single(unsigned char b) {
  Glyph g;
  if (b < 0x80) {
    g.bytes[0] = static_cast<char>(b);
    g.size = 1;
    return g;
  }
  // Of the other single bytes only the half-width katakana have a character.
  long cp = b >= 0xA1 && b <= 0xDF ? convert(reinterpret_cast<const char*>(&b), 1) : -1;
  if (cp < 0 || columns_of(static_cast<char32_t>(cp)) != 1) {
    g.bytes[0] = kUnmappablePlaceholder;
    g.size = 1;
    return g;
  }
  g.size = static_cast<uint8_t>(encode_utf8(static_cast<char32_t>(cp), g.bytes));
  return g;
}

// Where ※ (U+203B) is drawn 1 wide it becomes E2 80 BB and a space. The longest result, 4 bytes
// and a space, fits Glyph::bytes. The size is never 0, so a pair that cannot be shown is cached
// too.
DisplayTranslator::Glyph DisplayTranslator::make_pair(unsigned char lead, unsigned char trail) {
  Glyph g;
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  long cp = convert(pair, 2);
  int columns = cp < 0 ? 0 : columns_of(static_cast<char32_t>(cp));
  if (columns == 0) {
    g.bytes[0] = g.bytes[1] = kUnmappablePlaceholder;
    g.size = 2;
    return g;
  }
  size_t n = encode_utf8(static_cast<char32_t>(cp), g.bytes);
  if (columns == 1) g.bytes[n++] = ' ';
  g.size = static_cast<uint8_t>(n);
  return g;
}

void DisplayTranslator::translate(std::string_view text, std::string& out) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Runs of ASCII go out as they are.
    size_t start = i;
    while (i < n && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    out.append(text.data() + start, i - start);
    if (i == n) break;

    const auto b = static_cast<unsigned char>(text[i]);
    if (is_lead_byte(b)) {
      if (i + 1 < n && is_trail_byte(static_cast<unsigned char>(text[i + 1]))) {
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        // 漢 is 0x8A 0xBF: slot 9, entry 9 * 256 + 191 = 2495. It has to be a reference, so that
        // the new glyph stays in the table.
        Glyph& g = pairs_[lead_slot(b) * 256 + trail];
        if (g.size == 0) g = make_pair(b, trail);
        out.append(g.bytes, g.size);
        i += 2;
      } else {
        // Only the lead byte is used up. The next byte is read afresh, so 0x8A before a space
        // gives ? and the space.
        out.push_back(kUnmappablePlaceholder);  // lead byte cut off from its partner
        ++i;
      }
      continue;
    }
    Glyph& g = singles_[b];
    if (g.size == 0) g = make_single(b);
    out.append(g.bytes, g.size);
    ++i;
  }
}

}  // namespace zev
