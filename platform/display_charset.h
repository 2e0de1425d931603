// Shift-JIS text shown on a UTF-8 terminal: each byte the program writes
// keeps standing for exactly one screen column, as the screens count.
#pragma once

#include <iconv.h>
#include <locale.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// Shown, one column wide, for a byte that has no character to show.
inline constexpr char kUnmappablePlaceholder = '?';

// True when the user's locale (LC_ALL, else LC_CTYPE, else LANG) uses the
// UTF-8 codeset. A locale that is named but not installed is judged by the
// codeset in its name.
bool user_locale_is_utf8();

// The width that ZEV_AMBIWIDTH asks for ambiguous characters: 1 or 2, or 0
// when value is null or anything else.
int parse_ambiwidth(const char* value);

// Appends Shift-JIS text as it goes to a terminal that shows Shift-JIS
// itself: unchanged, but for a byte 0x80-0x9F that does not start a valid
// double-byte character (a C1 control byte there, such as 0x9B for CSI),
// which becomes kUnmappablePlaceholder. Valid pairs pass as they are, so
// every character of the text reaches the terminal.
void append_for_shift_jis_terminal(std::string_view text, std::string& out);

class DisplayTranslator {
 public:
  // ambiguous_width: how many columns the terminal draws an ambiguous-width
  // character in (1 or 2; anything else counts as 1).
  explicit DisplayTranslator(int ambiguous_width);
  ~DisplayTranslator();
  DisplayTranslator(const DisplayTranslator&) = delete;
  DisplayTranslator& operator=(const DisplayTranslator&) = delete;

  // Appends the UTF-8 form of the Shift-JIS text to out, one column per
  // input byte: a double-byte character in 2 columns (padded with a space
  // when the terminal draws it 1 wide), a half-width katakana in 1, and a
  // placeholder for each byte that cannot be shown, including a lead byte at
  // the end of text or before a byte that cannot follow it. ASCII is kept.
  void translate(std::string_view text, std::string& out);

 private:
  struct Glyph {
    uint8_t size = 0;  // 0 until worked out
    char bytes[7] = {};
  };
  Glyph make_single(unsigned char b);
  Glyph make_pair(unsigned char lead, unsigned char trail);
  // The one code point the bytes convert to, or -1.
  long convert(const char* bytes, size_t n);
  // Columns the terminal draws code point cp in, or 0 when it shows nothing.
  int columns_of(char32_t cp);

  int ambiguous_width_;
  iconv_t to_utf32_;
  locale_t width_locale_;
  Glyph singles_[256];
  std::vector<Glyph> pairs_;  // lead slot * 256 + trail byte
};

}  // namespace zev
