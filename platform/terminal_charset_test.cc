/*
 * Checks which charset names are accepted, then that a valid ZEV_CHARSET wins over the locale.
 */
#include "platform/terminal_charset.h"

#include <optional>

#include <gtest/gtest.h>

#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

// The whole string has to match: "utf-8 " with a trailing blank yields nothing, as do the empty
// string and null.
TEST(TerminalCharset, NamesZevCharsetAccepts) {
  struct Case {
    const char* value;
    std::optional<TerminalCharset> charset;
  };
  const Case cases[] = {
      {"utf-8", TerminalCharset::utf8},     {"UTF8", TerminalCharset::utf8},
      {"sjis", TerminalCharset::shift_jis}, {"Shift_JIS", TerminalCharset::shift_jis},
      {"", std::nullopt},                   {"latin1", std::nullopt},
      {"utf-8 ", std::nullopt},             {nullptr, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_charset_name(c.value), c.charset) << (c.value ? c.value : "null");
}

TEST(TerminalCharset, ZevCharsetOverridesTheLocale) {
  testing::ScopedEnv zev_charset("ZEV_CHARSET", nullptr);
  // LC_ALL outranks LC_CTYPE and LANG, so setting it alone fixes the locale of a row.
  testing::ScopedEnv lc_all("LC_ALL", nullptr);
  struct Case {
    const char* zev_charset;  // null: unset
    const char* locale;
    TerminalCharset charset;
  };
  // The "bogus" row shows that an unknown name counts as unset: C.UTF-8 then decides, and the
  // result is utf8.
  const Case cases[] = {
      {nullptr, "C.UTF-8", TerminalCharset::utf8},   {nullptr, "C", TerminalCharset::shift_jis},
      {"sjis", "C.UTF-8", TerminalCharset::shift_jis}, {"utf-8", "C", TerminalCharset::utf8},
      {"bogus", "C.UTF-8", TerminalCharset::utf8},
  };
  for (const Case& c : cases) {
    zev_charset.set(c.zev_charset);
    lc_all.set(c.locale);
    EXPECT_EQ(terminal_charset(), c.charset) << (c.zev_charset ? c.zev_charset : "unset") << " " << c.locale;
  }
}

}  // namespace
}  // namespace zev
