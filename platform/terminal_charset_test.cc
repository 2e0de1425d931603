#include "platform/terminal_charset.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zev {
namespace {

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

class CharsetEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < 2; ++i) {
      const char* v = std::getenv(kVars[i]);
      saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < 2; ++i) {
      if (saved_[i]) setenv(kVars[i], saved_[i]->c_str(), 1);
      else unsetenv(kVars[i]);
    }
  }
  static constexpr const char* kVars[2] = {"ZEV_CHARSET", "LC_ALL"};
  std::optional<std::string> saved_[2];
};

TEST_F(CharsetEnv, ZevCharsetOverridesTheLocale) {
  struct Case {
    const char* zev_charset;  // null: unset
    const char* locale;
    TerminalCharset charset;
  };
  const Case cases[] = {
      {nullptr, "C.UTF-8", TerminalCharset::utf8},   {nullptr, "C", TerminalCharset::shift_jis},
      {"sjis", "C.UTF-8", TerminalCharset::shift_jis}, {"utf-8", "C", TerminalCharset::utf8},
      {"bogus", "C.UTF-8", TerminalCharset::utf8},
  };
  for (const Case& c : cases) {
    if (c.zev_charset) setenv("ZEV_CHARSET", c.zev_charset, 1);
    else unsetenv("ZEV_CHARSET");
    setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(terminal_charset(), c.charset) << (c.zev_charset ? c.zev_charset : "unset") << " " << c.locale;
  }
}

}  // namespace
}  // namespace zev
