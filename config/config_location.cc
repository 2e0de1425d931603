/*
 * Works out which zev.cfg paths a run should use from strings the caller hands in. It reads no
 * environment variable and opens no file, so the caller must do both. A file named by the user
 * wins outright, and the candidate list serves runs without one.
 */
#include "config/config_location.h"

#include <string_view>

namespace zev {

namespace {

std::string join(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // dir must not be empty, as back() needs a character; the callers check this first. "/" gives
  // "/zev.cfg", not "//zev.cfg".
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

bool is_set(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

std::optional<std::string> named_config_file(const std::optional<std::string>& option_path, const char* zev_config) {
  // Only presence counts: an empty option path is returned too, and hides ZEV_CONFIG.
  if (option_path) return option_path;
  if (is_set(zev_config)) return std::string(zev_config);
  return std::nullopt;
}

std::vector<std::string> config_candidates(const std::string& exe_dir, const char* xdg_config_home,
                                           const char* home) {
  std::vector<std::string> paths;
  if (!exe_dir.empty()) paths.push_back(join(exe_dir, kConfigFileName));
  // Relative XDG paths are invalid by the XDG rules and are ignored.
  if (is_set(xdg_config_home) && xdg_config_home[0] == '/') {
    paths.push_back(join(join(xdg_config_home, "zev"), kConfigFileName));
  } else if (is_set(home)) {
    paths.push_back(join(join(home, ".config/zev"), kConfigFileName));
  }
  return paths;
}

}  // namespace zev
