// Filling the settings from zev.cfg at the start of the run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"

namespace zev {

// Loads zev.cfg into settings (ConfigItem 0): named_file when given (-c or
// ZEV_CONFIG), else the one in the directory of the running executable,
// else in $XDG_CONFIG_HOME/zev (or ~/.config/zev). The texts are emptied
// and vsize set to 23 first; a vsize of 0 becomes 23. A missing file is no
// error here. thread_off changes only by a thread line.
void load_config(Settings& settings, const char* argv0, const std::optional<std::string>& named_file = std::nullopt);

// Resets settings, reads the first of paths that opens, and takes a vsize
// of 0 as 23.
void load_config_from(Settings& settings, const std::vector<std::string>& paths);

}  // namespace zev
