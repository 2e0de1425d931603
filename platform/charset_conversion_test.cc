#include "platform/charset_conversion.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/cp932_for_test.h"

namespace zev {
namespace {

using testing::to_cp932;

// Texts that convert both ways and come back byte for byte.
TEST(CharsetConversion, RoundTripsWhatBothSidesHold) {
  const char* cases[] = {
      "plain ASCII ~\\ and \t tab\r\n",
      "かなカナ ｶﾀｶﾅ",
      "漢字の本文、句読点。",
      "※○△□◎★→",       // drawn one or two columns wide, depending on the terminal
      "表示 ソフト 能力", // second byte 0x5C, the ASCII backslash
      "①ⅰ㈱～－",         // vendor characters
      "line one\r\nline two\r\n",
  };
  for (const char* utf8 : cases) {
    const std::string cp932 = to_cp932(utf8);
    ConvertedText up = convert_text(SourceCharset::cp932, cp932);
    EXPECT_EQ(up.text, utf8);
    EXPECT_EQ(up.replaced, 0u) << utf8;
    ConvertedText down = convert_text(SourceCharset::utf8, up.text);
    EXPECT_EQ(down.text, cp932) << utf8;
    EXPECT_EQ(down.replaced, 0u) << utf8;
  }
}

TEST(CharsetConversion, ReportsWhatShiftJisCannotHold) {
  struct Case {
    std::string utf8;
    std::string cp932;  // with 〓 for each character replaced
    size_t replaced;
    TextPosition first;
  };
  const std::string mark(kCp932Placeholder);
  const Case cases[] = {
      {"ok\nあ😀い\n", "ok\n" + to_cp932("あ") + mark + to_cp932("い") + "\n", 1, {2, 3}},
      {"é\r\n", "\x81\xac\r\n", 1, {1, 0}},                      // Latin-1 letter
      {"a\xff" "b\xe3\x81", "a" + mark + "b" + mark, 2, {1, 1}},  // not UTF-8; cut off at the end
      {"\xe3\x81" "a", mark + "a", 1, {1, 0}},                    // a character missing its last byte
      {"x\n\n😀😀", "x\n\n" + mark + mark, 2, {3, 0}},
  };
  for (const Case& c : cases) {
    ConvertedText r = convert_text(SourceCharset::utf8, c.utf8);
    EXPECT_EQ(r.text, c.cp932) << c.utf8;
    EXPECT_EQ(r.replaced, c.replaced) << c.utf8;
    EXPECT_EQ(r.first_replaced.line, c.first.line) << c.utf8;
    EXPECT_EQ(r.first_replaced.byte, c.first.byte) << c.utf8;
  }
}

TEST(CharsetConversion, BytesWithoutCharacterShowAsOnScreen) {
  // A pair CP932 leaves unassigned, a lone byte 0x80, a lead byte at the end.
  ConvertedText r = convert_text(SourceCharset::cp932, std::string("a\x85\x40" "b\x80" "c\x88", 7));
  EXPECT_EQ(r.text, "a??b?c?");
  EXPECT_EQ(r.replaced, 3u);
  EXPECT_EQ(r.first_replaced.byte, 1u);
}

TEST(CharsetConversion, EucJpBecomesShiftJis) {
  // あ ｱ 漢 ① in EUC-JP; then a JIS X 0212 character CP932 lacks.
  ConvertedText r = convert_text(SourceCharset::euc_jp, "\xa4\xa2\x8e\xb1\xb4\xc1\xad\xa1\r\n\x8f\xb0\xa1");
  EXPECT_EQ(r.text, to_cp932("あｱ漢①\r\n") + std::string(kCp932Placeholder));
  EXPECT_EQ(r.replaced, 1u);
  EXPECT_EQ(r.first_replaced.line, 2u);
}

TEST(CharsetConversion, TellsUtf8FromOtherBytes) {
  struct Case {
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"", true},
      {"ascii\r\n", true},
      {"あ漢😀é", true},
      {to_cp932("かな漢字"), false},
      {"\xe3\x81", false},          // cut off
      {"\xc0\x80", false},          // overlong NUL
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_utf8(c.text), c.utf8) << c.text;
}

// Pieces cut anywhere, also inside a character, give what the whole gives.
TEST(CharsetConversion, PiecesOfAnySizeGiveTheSameText) {
  const std::string utf8 = "ヘッダ: 表示😀\r\nＡＢＣ é\xff ｶﾅ\r\n末尾\xe3";
  const std::string cp932 = to_cp932("表示ソ\r\nｶﾅ※") + "\x85\x40\x88";
  struct Case {
    SourceCharset source;
    const std::string& text;
  };
  for (const Case& c : {Case{SourceCharset::utf8, utf8}, Case{SourceCharset::cp932, cp932}}) {
    const ConvertedText whole = convert_text(c.source, c.text);
    for (size_t piece = 1; piece <= 9; ++piece) {
      CharsetConverter converter(c.source);
      std::string out;
      for (size_t at = 0; at < c.text.size(); at += piece) converter.convert(std::string_view(c.text).substr(at, piece), out);
      converter.finish(out);
      EXPECT_EQ(out, whole.text) << piece;
      EXPECT_EQ(converter.replaced(), whole.replaced) << piece;
      EXPECT_EQ(converter.first_replaced().line, whole.first_replaced.line) << piece;
      EXPECT_EQ(converter.first_replaced().byte, whole.first_replaced.byte) << piece;
    }
  }
}

}  // namespace
}  // namespace zev
