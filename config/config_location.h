// Which zev.cfg a run reads: the one named by -c or ZEV_CONFIG, else the
// first found beside the executable, then in the user's configuration
// directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zev {

inline constexpr const char* kConfigFileName = "zev.cfg";

// The zev.cfg named for this run: option_path (-c) when given, else
// zev_config (ZEV_CONFIG) when it is set and not empty; nullopt when none
// is named and zev.cfg is looked up.
std::optional<std::string> named_config_file(const std::optional<std::string>& option_path, const char* zev_config);

// The paths to try, in order: exe_dir/zev.cfg (when exe_dir is known), then
// $XDG_CONFIG_HOME/zev/zev.cfg, or $HOME/.config/zev/zev.cfg when
// XDG_CONFIG_HOME is unset, empty or not absolute. Null or empty values
// are taken as unset.
std::vector<std::string> config_candidates(const std::string& exe_dir, const char* xdg_config_home,
                                           const char* home);

}  // namespace zev
