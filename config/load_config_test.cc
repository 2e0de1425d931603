/*
 * Runs the file search on real directories under a temporary root, checking which zev.cfg is taken
 * and what remains when there is none. It calls load_config_from with explicit candidates, so
 * neither the test binary's directory nor the user's environment plays a part.
 */
#include "config/load_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "config/config_location.h"
#include "config/get_config.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

// Real files in the places load_config looks.
class ConfigLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir((root_ + "/bin").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root_ + "/xdg").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root_ + "/xdg/zev").c_str(), 0700), 0);
  }
  void write(const std::string& relative, const std::string& content) {
    testing::write_file(root_ + "/" + relative, content);
  }
  Settings load() {
    Settings settings;
    // HOME points nowhere, so a file can only come from bin or xdg.
    load_config_from(settings, config_candidates(root_ + "/bin", (root_ + "/xdg").c_str(), "/nonexistent"));
    return settings;
  }

  testing::TempDir dir_;
  // Initialised from dir_, so it must stay declared after it.
  std::string root_ = dir_.path();
};

TEST_F(ConfigLookup, FileBesideTheExecutableWins) {
  write("bin/zev.cfg", "editor=beside\n");
  write("xdg/zev/zev.cfg", "editor=xdg\nquote=>\n");
  Settings settings = load();
  EXPECT_EQ(get_config(settings, ConfigItem::editor), "beside");
  EXPECT_EQ(get_config(settings, ConfigItem::quote), "");  // the files are not merged
}

TEST_F(ConfigLookup, UserConfigurationWhenNoneBesideTheExecutable) {
  write("xdg/zev/zev.cfg", "editor=xdg\nvsize=0\n");
  Settings settings = load();
  EXPECT_EQ(get_config(settings, ConfigItem::editor), "xdg");
  EXPECT_EQ(settings.vsize, 23);  // a vsize of 0 is taken as the default
}

TEST_F(ConfigLookup, NoFileAnywhereGivesDefaults) {
  Settings settings;
  // Old values stand in the settings beforehand, so the test shows that they're cleared even when
  // no file opens.
  std::strcpy(settings.editor, "stale");
  settings.vsize = 5;
  load_config_from(settings, config_candidates(root_ + "/bin", (root_ + "/xdg").c_str(), nullptr));
  EXPECT_EQ(get_config(settings, ConfigItem::editor), "");
  EXPECT_EQ(settings.vsize, 23);
  EXPECT_EQ(settings.thread_off, 0);
}

}  // namespace
}  // namespace zev
