#include "config/config_location.h"

#include "platform/temp_dir_for_test.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace zev {
namespace {

using Paths = std::vector<std::string>;

TEST(ConfigCandidates, ExecutableDirectoryFirstThenUserConfiguration) {
  EXPECT_EQ(config_candidates("/opt/zev", "/x/cfg", "/home/u"), (Paths{"/opt/zev/zev.cfg", "/x/cfg/zev/zev.cfg"}));
  EXPECT_EQ(config_candidates("/opt/zev", nullptr, "/home/u"),
            (Paths{"/opt/zev/zev.cfg", "/home/u/.config/zev/zev.cfg"}));
  EXPECT_EQ(config_candidates("/opt/zev", "", "/home/u/"),
            (Paths{"/opt/zev/zev.cfg", "/home/u/.config/zev/zev.cfg"}));
  EXPECT_EQ(config_candidates("/opt/zev", "relative/cfg", "/home/u"),
            (Paths{"/opt/zev/zev.cfg", "/home/u/.config/zev/zev.cfg"}));
  EXPECT_EQ(config_candidates("/", "/x/", nullptr), (Paths{"/zev.cfg", "/x/zev/zev.cfg"}));
  EXPECT_EQ(config_candidates("", nullptr, nullptr), Paths{});
}

TEST(NamedConfigFile, OptionThenEnvironmentElseLookUp) {
  EXPECT_EQ(named_config_file(std::string("opt.cfg"), "env.cfg"), "opt.cfg");
  EXPECT_EQ(named_config_file(std::string(""), "env.cfg"), "");  // -c "" names a file that cannot open
  EXPECT_EQ(named_config_file(std::nullopt, "env.cfg"), "env.cfg");
  EXPECT_EQ(named_config_file(std::nullopt, ""), std::nullopt);
  EXPECT_EQ(named_config_file(std::nullopt, nullptr), std::nullopt);
}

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
    load_config_from(settings, config_candidates(root_ + "/bin", (root_ + "/xdg").c_str(), "/nonexistent"));
    return settings;
  }

  testing::TempDir dir_;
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
  std::strcpy(settings.editor, "stale");
  settings.vsize = 5;
  load_config_from(settings, config_candidates(root_ + "/bin", (root_ + "/xdg").c_str(), nullptr));
  EXPECT_EQ(get_config(settings, ConfigItem::editor), "");
  EXPECT_EQ(settings.vsize, 23);
  EXPECT_EQ(settings.thread_off, 0);
}

}  // namespace
}  // namespace zev
