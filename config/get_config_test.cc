/*
 * Checks get_config over the whole range of codes, with a different text in each setting so that a
 * mixed-up case shows.
 */
#include "config/get_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

namespace zev {
namespace {

TEST(GetConfig, EachCodeGivesItsSetting) {
  Settings s;
  std::strcpy(s.editor, "ed");
  std::strcpy(s.padfile, "/p");
  std::strcpy(s.tempfile, "/t");
  std::strcpy(s.quote, "> ");
  std::strcpy(s.com_fwd, "cf");
  std::strcpy(s.com_in, "ci");
  std::strcpy(s.com_back, "cb");
  std::strcpy(s.rpl_fwd, "rf");
  std::strcpy(s.rpl_in, "ri");
  std::strcpy(s.rpl_back, "rb");
  // The codes are plain ints because 4, 14 and -1 have no enumerator.
  const std::pair<int, const char*> cases[] = {
      {1, "ed"}, {2, "/p"},       {3, "/t"}, {5, "ed '/p'"}, {6, "ed '/t'"}, {7, "> "},
      {8, "cf"}, {9, "ci"},       {10, "cb"}, {11, "rf"},     {12, "ri"},     {13, "rb"},
      {0, ""},   {4, ""},         {14, ""},  {-1, ""},
  };
  for (const auto& [code, expected] : cases) {
    EXPECT_EQ(get_config(s, static_cast<ConfigItem>(code)), expected) << code;
  }
}

TEST(GetConfig, DefaultsGiveEmptyTextsAndABareEditorLine) {
  // With no editor in the settings, the command falls back to these variables, so they must be
  // unset for "vi " to result.
  unsetenv("VISUAL");
  unsetenv("EDITOR");
  Settings s;
  EXPECT_EQ(get_config(s, ConfigItem::padfile), "");
  EXPECT_EQ(get_config(s, ConfigItem::tempfile_command), "vi ");
}

}  // namespace
}  // namespace zev
