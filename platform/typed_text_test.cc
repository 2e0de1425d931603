/*
 * Checks that typed text is converted only for a UTF-8 terminal, and that one unconvertible
 * character or byte refuses it.
 */
#include "platform/typed_text.h"

#include <gtest/gtest.h>

#include "platform/cp932_for_test.h"

namespace zev {
namespace {

TEST(TypedTextTest, UtfEightBecomesShiftJisAndShiftJisStays) {
  EXPECT_EQ(typed_text_to_sjis("京都 Kyoto", TerminalCharset::utf8), testing::to_cp932("京都 Kyoto"));
  const std::string sjis = testing::to_cp932("京都");
  // 京 starts with 0x8B here, which cannot begin a UTF-8 character, so a conversion tried by
  // mistake would show.
  EXPECT_EQ(typed_text_to_sjis(sjis, TerminalCharset::shift_jis), sjis);
}

TEST(TypedTextTest, WhatShiftJisCannotHoldGivesNothing) {
  EXPECT_EQ(typed_text_to_sjis("\xf0\x9f\x98\x80", TerminalCharset::utf8), std::nullopt);  // an emoji
  // The convertible "caf" is not returned alone.
  EXPECT_EQ(typed_text_to_sjis("caf\xc3\xa9", TerminalCharset::utf8), std::nullopt);       // é
  EXPECT_EQ(typed_text_to_sjis("\xff", TerminalCharset::utf8), std::nullopt);              // no UTF-8
}

}  // namespace
}  // namespace zev
