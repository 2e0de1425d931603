/*
 * Checks the translation for both kinds of terminal, the locale check that tells them apart and
 * the reading of the ambiguous width. The translator is tested in two ways: a small table pins the
 * exact output, and a sweep over the double-byte codes measures the result with the C library's
 * own decoder and widths. The locale tests change the environment of the process, which their
 * fixture puts back afterwards.
 */
#include "platform/display_charset.h"

#include <iconv.h>
#include <locale.h>

#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp932_for_test.h"

#include "platform/east_asian_width.h"
#include "platform/shift_jis.h"

namespace zev {
namespace {

using testing::to_cp932;

// Makes a new translator for each call, so that no glyph cached by an earlier case is reused.
std::string translated(const std::string& sjis, int ambiguous_width) {
  DisplayTranslator translator(ambiguous_width);
  std::string out;
  translator.translate(sjis, out);
  return out;
}

TEST(DisplayTranslator, KeepsOneColumnPerByte) {
  struct Case {
    const char* name;
    std::string sjis;
    std::string narrow;  // terminal draws ambiguous characters 1 wide
    std::string wide;    // ... 2 wide
  };
  // The two outputs differ only for ambiguous characters: drawn 1 wide, ※ gets a space to fill its
  // second column. The literal for 0x8A before 0 is split because a hex escape takes in all hex
  // digits that follow it.
  const Case cases[] = {
      {"ASCII, tab and line end", "ab 1\t~\\\n", "ab 1\t~\\\n", "ab 1\t~\\\n"},
      {"kanji and kana", to_cp932("漢字かな"), "漢字かな", "漢字かな"},
      {"full-width letter", to_cp932("Ａ"), "Ａ", "Ａ"},
      {"note mark", to_cp932("※a"), "※ a", "※a"},
      {"circle, line, Greek, Cyrillic", to_cp932("○─αЖ"), "○ ─ α Ж ", "○─αЖ"},
      {"half-width katakana", to_cp932("ｱｶﾞ"), "ｱｶﾞ", "ｱｶﾞ"},
      {"unassigned pairs", "\x85\x40|\xEB\x9F", "??|??", "??|??"},
      {"single bytes without a character", "\x80\xA0\xFD\xFE\xFF", "?????", "?????"},
      {"lead byte cut at the end", "a\x8a", "a?", "a?"},
      {"lead byte before a space", "\x8a b", "? b", "? b"},
      {"lead byte before a line end", "\x8a\n", "?\n", "?\n"},
      {"lead byte before a byte that cannot follow", "\x8a" "0" + to_cp932("漢"), "?0漢", "?0漢"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(translated(c.sjis, 1), c.narrow) << c.name;
    EXPECT_EQ(translated(c.sjis, 2), c.wide) << c.name;
  }
}

// Columns a UTF-8 terminal takes for text, ambiguous characters drawn
// ambiguous_width wide.
int columns(const std::string& utf8, int ambiguous_width) {
  std::mbstate_t state{};
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  int total = 0;
  while (p < end) {
    wchar_t wc = 0;
    size_t n = std::mbrtowc(&wc, p, static_cast<size_t>(end - p), &state);
    // mbrtowc reports a bad or unfinished sequence as -1 or -2, which as size_t exceed the bytes
    // left; 0 means a null character. Each gives -1 here, which no expected width equals.
    if (n == 0 || n > static_cast<size_t>(end - p)) return -1;
    p += n;
    int w = is_ambiguous_width(static_cast<char32_t>(wc)) ? ambiguous_width : wcwidth(wc);
    if (w < 0) return -1;
    total += w;
  }
  return total;
}

TEST(DisplayTranslator, EveryDoubleByteCodeTakesTwoColumns) {
  // columns() decodes and measures in the thread's current locale, so that has to be UTF-8 before
  // the loops start.
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  ASSERT_NE(utf8, static_cast<locale_t>(nullptr));
  locale_t previous = uselocale(utf8);
  for (int ambiguous_width : {1, 2}) {
    DisplayTranslator translator(ambiguous_width);
    int shown = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!is_lead_byte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!is_trail_byte(static_cast<unsigned char>(trail))) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        std::string out;
        translator.translate(std::string_view(pair, 2), out);
        ASSERT_EQ(columns(out, ambiguous_width), 2) << std::hex << lead << " " << trail;
        // Two placeholders also take two columns, so a translator that could show nothing would
        // pass the check above. Counting the real characters rules that out.
        if (out != "??") ++shown;
      }
    }
    // Nearly all of CP932's 7915 characters plus its 1880 user-defined ones.
    EXPECT_GT(shown, 9000);
  }
  uselocale(previous);
  freelocale(utf8);
}

TEST(DisplayTranslator, AmbiguousSetHoldsWhatTerminalsDisagreeOn) {
  for (char32_t cp : {U'※', U'○', U'─', U'α', U'Ж', U'°', U'\uE000'}) EXPECT_TRUE(is_ambiguous_width(cp)) << static_cast<uint32_t>(cp);
  for (char32_t cp : {U'a', U'漢', U'ア', U'ｱ', U'Ａ', U'\u00A0'}) EXPECT_FALSE(is_ambiguous_width(cp)) << static_cast<uint32_t>(cp);
}

// Runs each test with the three locale variables unset, so that the settings of the machine do not
// decide the outcome.
class LocaleEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* v = std::getenv(var);
      // Copied into a string, since the unsetenv that follows may invalidate what getenv returned.
      // nullopt keeps unset apart from set but empty.
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(var);
    }
  }
  void TearDown() override {
    // Same order as in SetUp: saved_ is matched to the names by position.
    const char* vars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (size_t i = 0; i < 3; ++i) {
      if (saved_[i]) setenv(vars[i], saved_[i]->c_str(), 1);
      else unsetenv(vars[i]);
    }
  }
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnv, UserLocaleDecidesTranslation) {
  struct Case {
    const char* var;
    const char* value;
    bool utf8;
  };
  // The xx_YY names are meant to match no installed locale, so that the codeset in the name
  // decides.
  const Case cases[] = {
      {"LC_ALL", "C.UTF-8", true},     {"LC_ALL", "C", false},
      {"LC_ALL", "POSIX", false},      {"LANG", "C.utf8", true},
      {"LC_CTYPE", "C", false},        {"LANG", "xx_YY.UTF-8", true},
      {"LANG", "ja_JP.SJIS", false},   {"LANG", "xx_YY.utf8@euro", true},
  };
  for (const Case& c : cases) {
    setenv(c.var, c.value, 1);
    EXPECT_EQ(user_locale_is_utf8(), c.utf8) << c.var << "=" << c.value;
    // Left set, an LC_ALL from one case would hide the LANG of the next.
    unsetenv(c.var);
  }
  setenv("LANG", "C.UTF-8", 1);
  setenv("LC_ALL", "C", 1);  // LC_ALL wins
  EXPECT_FALSE(user_locale_is_utf8());
}

// Outside UTF-8: a byte 0x80-0x9F is a C1 control to the terminal unless it
// opens a valid double-byte character; every valid pair passes unchanged.
TEST(ShiftJisTerminal, C1BytesOutsideValidPairsShowAsThePlaceholder) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"\x9b" "2J", "?2J"},                       // CSI: 0x32 cannot follow a lead byte
      {"a\x9b", "a?"},                            // a lead byte at the end of the text
      {"\x80\x85" "2\xa0", "??2\xa0"},            // 0x80 is no lead; 0xA0 is no C1 byte
      {"\x9b\x4a", "\x9b\x4a"},                   // a valid pair with a C1 lead
      {"\xe0\x9b" "2J", "\xe0\x9b" "2J"},          // 0x9B as a valid pair's second byte
      {"\xe0" "2\x9b", "\xe0" "2?"},               // a lead without its pair passes; C1 does not
      {"\x81\x81\x9b", "\x81\x81?"},              // pairs are taken from the start
  };
  for (const auto& c : cases) {
    // The x already in out shows that the function appends and does not replace.
    std::string out = "x";
    append_for_shift_jis_terminal(c.in, out);
    EXPECT_EQ(out, "x" + c.out) << ::testing::PrintToString(c.in);
  }
  // Every valid double-byte code, and every byte outside 0x80-0x9F, as it is.
  std::string all, out;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!is_lead_byte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!is_trail_byte(static_cast<unsigned char>(trail))) continue;
      all += static_cast<char>(lead);
      all += static_cast<char>(trail);
    }
  }
  // The pairs before are complete, so the scan stands at the start of a character here, and none
  // of these single bytes can open a pair.
  for (int b = 0; b < 0x80; ++b) all += static_cast<char>(b);
  for (int b = 0xA0; b <= 0xDF; ++b) all += static_cast<char>(b);
  append_for_shift_jis_terminal(all, out);
  EXPECT_EQ(out, all);
}

TEST(ParseAmbiwidth, OnlyOneAndTwo) {
  EXPECT_EQ(parse_ambiwidth("1"), 1);
  EXPECT_EQ(parse_ambiwidth("2"), 2);
  // The whole string has to match; a parser like atoi would read 2x as 2.
  for (const char* v : {"", "0", "3", "2x", " 2"}) EXPECT_EQ(parse_ambiwidth(v), 0) << v;
  EXPECT_EQ(parse_ambiwidth(nullptr), 0);
}

}  // namespace
}  // namespace zev
