#include "index/text_finder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp932_for_test.h"

namespace zev {
namespace {

using testing::to_cp932;

TEST(TextFinderTest, FindsBytesWithAsciiLettersInEitherCase) {
  struct Case {
    std::string pattern, text;
    size_t at;
  } cases[] = {
      {"kyoto", "trip to Kyoto!", 8},
      {"KYOTO", "trip to kyoto!", 8},
      {"Turbo C", "use TURBO c here", 4},
      {"a", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbA", 37},  // past the 16-byte blocks
      {"xyz", "xy", 2},                                     // longer than the text
      {"@", "`", 1},                                        // only letters fold: '@' | 0x20 is '`'
      {"[", "{", 1},
      {to_cp932("京都"), to_cp932("の京都へ"), 2},
  };
  for (const Case& c : cases) {
    TextFinder f(c.pattern);
    EXPECT_EQ(f.find(c.text.data(), c.text.size()), c.at) << c.pattern << " in " << c.text;
  }
}

TEST(TextFinderTest, FindsThePatternAtEveryPlaceOfALongText) {
  // Every alignment of the 16- and 32-byte blocks, and the tails after them.
  for (const std::string& pattern : std::vector<std::string>{"q", "Qz", "qxyzw", to_cp932("京都の旅")}) {
    TextFinder f(pattern);
    for (size_t at = 0; at + pattern.size() <= 200; ++at) {
      std::string text(200, 'a');
      if (pattern.size() > 1 && at > 0) text[at - 1] = pattern.back();  // a last or first byte alone is no match
      if (pattern.size() > 1 && at > 8) text[at - 8] = pattern.front();
      text.replace(at, pattern.size(), pattern);
      ASSERT_EQ(f.find(text.data(), text.size()), at) << pattern << " at " << at;
    }
  }
}

TEST(TextFinderTest, TrailBytesThatLookLikeLettersMatchOnlyThemselves) {
  // ア is 0x83 0x41: its trail byte is "A", and must not match 0x83 0x61.
  const std::string a = to_cp932("ア");
  ASSERT_EQ(a, "\x83\x41");
  TextFinder f(a);
  const std::string other = "\x83\x61";
  EXPECT_EQ(f.find(other.data(), other.size()), other.size());
  EXPECT_EQ(f.find(a.data(), a.size()), 0u);
}

TEST(TextFinderTest, CharacterStartsFollowTheLeadBytesBefore) {
  // "アBC": the trail byte of ア is "A", so "ABC" is there as bytes only.
  const std::string text = to_cp932("xアBC");
  TextFinder f("ABC");
  size_t at = f.find(text.data(), text.size());
  ASSERT_EQ(at, 2u);
  EXPECT_FALSE(starts_character(text.data(), text.data() + at));
  EXPECT_FALSE(text_contains(text, f));
  EXPECT_TRUE(text_contains(to_cp932("アABC"), f));
  // Lead-range bytes as trail bytes: 0x88 0x9F 0x88 0x9F is 亜亜, two characters.
  const std::string kanji = "\x88\x9f\x88\x9f";
  EXPECT_TRUE(starts_character(kanji.data(), kanji.data() + 2));
  EXPECT_FALSE(starts_character(kanji.data(), kanji.data() + 1));
  EXPECT_FALSE(starts_character(kanji.data(), kanji.data() + 3));
}

TEST(TextFinderTest, MatchSpansJoinOverlapsAndSkipTrailBytes) {
  std::vector<TextFinder> finders{TextFinder("ab"), TextFinder("bc"), TextFinder("BD")};
  EXPECT_EQ(find_match_spans("xabcx ab", finders), (std::vector<MatchSpan>{{1, 4}, {6, 8}}));
  // The trail byte of ア is "A": "abd" matches only the second time.
  EXPECT_EQ(find_match_spans(to_cp932("アBD ABD"), {TextFinder("abd")}), (std::vector<MatchSpan>{{5, 8}}));
  EXPECT_TRUE(find_match_spans("", finders).empty());
}

}  // namespace
}  // namespace zev
