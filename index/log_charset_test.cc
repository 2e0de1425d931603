/*
 * Checks the charset judgement from two sides: small handmade samples that each sit near one rule,
 * and generated logs taken as they are and converted to UTF-8 and EUC-JP. Shift-JIS is the answer
 * for whatever fails the other two, so the tests look both for converted logs that are missed and
 * for Shift-JIS logs wrongly taken as converted. Prefixes are judged with whole set to false, as
 * the start of a longer log would be. The early answer from the first bytes is also held against
 * the full judgement, which must agree once it is settled.
 */
#include "index/log_charset.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/charset_conversion.h"
#include "platform/cp932_for_test.h"
#include "platform/temp_dir_for_test.h"
#include "tools/loggen/log_generator.h"

namespace zev {
namespace {

using testing::to_cp932;
using testing::to_euc_jp;

// The generator hands over its output in pieces, joined here so that a test can cut the log at any
// byte.
std::string generated_log(uint64_t seed, loggen::Profile profile, bool adversarial) {
  loggen::Options options;
  options.seed = seed;
  options.entries = 200;
  options.profile = profile;
  options.adversarial = adversarial;
  std::string bytes;
  loggen::generate_log(options, [&](std::string_view piece) { bytes.append(piece); }, nullptr);
  return bytes;
}

TEST(LogCharset, JudgesSmallSamples) {
  const std::string article = "=== <12> zev.test, ABC01234(";
  struct Case {
    const char* what;
    std::string sample;
    bool whole;
    LogCharset charset;
  };
  // Several cases differ from a passing one in a single respect. The cut character E8 AA lacks its
  // third byte, so it is dropped when whole is false but makes the text malformed when whole is
  // true. The four kana after the kanji reach the minimum count, yet are under 20 in 100 of the
  // pairs, so the text stays Shift-JIS.
  const Case cases[] = {
      {"UTF-8", article + "太郎) 件名: こんにちは\n", true, LogCharset::utf8},
      {"UTF-8 with a byte order mark", "\xef\xbb\xbf" + article + "太郎) 日本語\r\n", true, LogCharset::utf8},
      {"UTF-8 cut inside its last character", article + "太郎) 日本語" + std::string("\xe8\xaa", 2), false,
       LogCharset::utf8},
      {"... which the whole log may not end in", article + "太郎) 日本語" + std::string("\xe8\xaa", 2), true,
       LogCharset::shift_jis},
      {"UTF-8 with too few Japanese characters", article + "Taro) 日本\n", true, LogCharset::shift_jis},
      {"UTF-8 accents only", "caf\xc3\xa9 na\xc3\xafve d\xc3\xa9j\xc3\xa0 vu\n", true, LogCharset::shift_jis},
      {"EUC-JP", to_euc_jp(article + "太郎) 件名: こんにちは、よろしく\n"), true, LogCharset::euc_jp},
      {"EUC-JP cut in a pair", to_euc_jp("ここにあります") + "\xb4", false, LogCharset::euc_jp},
      {"EUC-JP kanji without kana", to_euc_jp("漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字あいうえ"), true,
       LogCharset::shift_jis},
      {"Shift-JIS", to_cp932(article + "太郎) 件名: こんにちは\n"), true, LogCharset::shift_jis},
      // Half-width katakana pair up into EUC-JP kanji; there are no kana among them.
      {"Shift-JIS half-width katakana", to_cp932("ｺﾝﾆﾁﾊ ﾖﾛｼｸ ｵﾈｶﾞｲｼﾏｽ ﾃｽﾄﾃﾞｽ ｱﾘｶﾞﾄｳ"), true, LogCharset::shift_jis},
      {"ASCII", article + "Taro) Hello\n", true, LogCharset::shift_jis},
      {"empty", "", true, LogCharset::shift_jis},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_log_charset(c.sample, c.whole), c.charset) << c.what;
}

TEST(LogCharset, ShiftJisLogsAreNeverTakenForConverted) {
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    for (loggen::Profile profile : {loggen::Profile::realistic, loggen::Profile::small}) {
      for (bool adversarial : {false, true}) {
        const std::string log = generated_log(seed, profile, adversarial);
        SCOPED_TRACE("seed " + std::to_string(seed) + (adversarial ? " adversarial" : ""));
        EXPECT_EQ(detect_log_charset(log, true), LogCharset::shift_jis);
        // Any prefix, as the start of a larger log.
        for (size_t size : {size_t{64}, size_t{1000}, size_t{4097}, log.size() / 2}) {
          // A prefix may end between the two bytes of a character, hence false for whole.
          EXPECT_EQ(detect_log_charset(std::string_view(log).substr(0, size), false), LogCharset::shift_jis) << size;
        }
      }
    }
  }
  const std::string sample = testing::read_file(ZEV_SAMPLE_LOG);
  // An empty text is judged Shift-JIS too, so without this an empty sample would pass the check
  // below.
  ASSERT_GT(sample.size(), 1000u);
  EXPECT_EQ(detect_log_charset(std::string_view(sample).substr(0, kLogSampleBytes), sample.size() <= kLogSampleBytes),
            LogCharset::shift_jis);
}

TEST(LogCharset, FirstBytesSettleShiftJisOnlyWhenNothingAfterCanUnsettleIt) {
  const std::string utf8 = "=== <12> zev.test, ABC01234(\xe5\xa4\xaa\xe9\x83\x8e) ";  // 太郎
  // Five pairs, all kana: enough by themselves to be judged EUC-JP.
  const std::string euc = "\xa4\xb3\xa4\xb3\xa4\xcb\xa4\xa2\xa4\xea";            // ここにあり
  struct Case {
    const char* what;
    std::string first;
    bool settled;
  };
  // ASCII is well-formed in both other charsets, so it settles nothing, although a whole log of it
  // is judged Shift-JIS.
  const Case cases[] = {
      {"Shift-JIS kana", to_cp932("=== <12> zev.test, ABC01234(ぽち)"), true},
      {"ASCII", "=== <12> zev.test, ABC01234(taro)", false},
      {"UTF-8", utf8, false},
      {"UTF-8 cut inside its last character", utf8 + "\xe8\xaa", false},
      {"EUC-JP", euc, false},
      {"EUC-JP cut in a pair", euc + "\xa4", false},
      {"EUC-JP cut in a three-byte character", euc + "\x8f\xa1", false},
      {"EUC-JP, then a byte neither allows", euc + "\x82\xa0", true},
      {"UTF-8, then a byte neither allows", utf8 + "\xff ", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shift_jis_from_start(c.first), c.settled) << c.what;
    // Settled, no ending can make the log anything else.
    if (c.settled) {
      // The fifteen kana added would pass the EUC-JP count and share, so only the malformed byte
      // before them can keep the answer at Shift-JIS.
      EXPECT_EQ(detect_log_charset(c.first + euc + euc + euc, false), LogCharset::shift_jis) << c.what;
    }
  }
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    const std::string log = generated_log(seed, loggen::Profile::realistic, false);
    EXPECT_TRUE(shift_jis_from_start(std::string_view(log).substr(0, 4096))) << seed;
    const std::string converted = convert_text(SourceCharset::cp932, log).text;
    EXPECT_FALSE(shift_jis_from_start(std::string_view(converted).substr(0, 4097))) << seed;
    // The EUC-JP text is made from the UTF-8 one, not from the log's own bytes.
    EXPECT_FALSE(shift_jis_from_start(std::string_view(to_euc_jp(converted)).substr(0, 4097))) << seed;
  }
}

TEST(LogCharset, GeneratedLogsConvertedAreRecognised) {
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    const std::string utf8 = convert_text(SourceCharset::cp932, generated_log(seed, loggen::Profile::realistic, false)).text;
    EXPECT_EQ(detect_log_charset(utf8, true), LogCharset::utf8) << seed;
    EXPECT_EQ(detect_log_charset(std::string_view(utf8).substr(0, 4097), false), LogCharset::utf8) << seed;
    const std::string euc = to_euc_jp(utf8);
    EXPECT_EQ(detect_log_charset(euc, true), LogCharset::euc_jp) << seed;
    // UTF-8 is tried first, so this also shows that the EUC-JP bytes do not pass as UTF-8.
    EXPECT_EQ(detect_log_charset(std::string_view(euc).substr(0, 4097), false), LogCharset::euc_jp) << seed;
  }
}

}  // namespace
}  // namespace zev
