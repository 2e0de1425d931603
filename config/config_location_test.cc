/*
 * Checks the choice of zev.cfg paths as plain string work: the values are passed in directly, so
 * neither the environment nor the file system matters.
 */
#include "config/config_location.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zev {
namespace {

using Paths = std::vector<std::string>;

TEST(ConfigCandidates, ExecutableDirectoryFirstThenUserConfiguration) {
  EXPECT_EQ(config_candidates("/opt/zev", "/x/cfg", "/home/u"), (Paths{"/opt/zev/zev.cfg", "/x/cfg/zev/zev.cfg"}));
  EXPECT_EQ(config_candidates("/opt/zev", nullptr, "/home/u"),
            (Paths{"/opt/zev/zev.cfg", "/home/u/.config/zev/zev.cfg"}));
  // An empty XDG value counts as unset, and the slash ending the home directory is not doubled.
  EXPECT_EQ(config_candidates("/opt/zev", "", "/home/u/"),
            (Paths{"/opt/zev/zev.cfg", "/home/u/.config/zev/zev.cfg"}));
  EXPECT_EQ(config_candidates("/opt/zev", "relative/cfg", "/home/u"),
            (Paths{"/opt/zev/zev.cfg", "/home/u/.config/zev/zev.cfg"}));
  // Directories already ending in a slash, the root among them, get no second one.
  EXPECT_EQ(config_candidates("/", "/x/", nullptr), (Paths{"/zev.cfg", "/x/zev/zev.cfg"}));
  // With nothing known there is no candidate at all, not a bare "zev.cfg" in the current
  // directory.
  EXPECT_EQ(config_candidates("", nullptr, nullptr), Paths{});
}

TEST(NamedConfigFile, OptionThenEnvironmentElseLookUp) {
  EXPECT_EQ(named_config_file(std::string("opt.cfg"), "env.cfg"), "opt.cfg");
  EXPECT_EQ(named_config_file(std::string(""), "env.cfg"), "");  // -c "" names a file that cannot open
  EXPECT_EQ(named_config_file(std::nullopt, "env.cfg"), "env.cfg");
  EXPECT_EQ(named_config_file(std::nullopt, ""), std::nullopt);
  EXPECT_EQ(named_config_file(std::nullopt, nullptr), std::nullopt);
}

}  // namespace
}  // namespace zev
