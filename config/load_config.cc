/*
 * Resets the settings, then takes them from the first candidate file that opens, without merging
 * in later ones.
 */
#include "config/load_config.h"

#include <cstdlib>

#include "config/config_location.h"
#include "config/config_reader.h"
#include "platform/program_path.h"

namespace zev {

void load_config_from(Settings& settings, const std::vector<std::string>& paths) {
  reset_config(settings);
  for (const std::string& path : paths) {
    // Opening is enough to end the search, even if the file is empty.
    if (read_config_file(path, settings)) break;
  }
  // Pages of 0 rows cannot be shown or counted; the default stands in.
  if (settings.vsize == 0) settings.vsize = kDefaultVsize;
}

void load_config(Settings& settings, const char* argv0, const std::optional<std::string>& named_file) {
  // A named file that doesn't open gives the defaults; the usual places aren't tried.
  if (named_file) {
    load_config_from(settings, {*named_file});
    return;
  }
  load_config_from(settings, config_candidates(program_directory(argv0), std::getenv("XDG_CONFIG_HOME"),
                                               std::getenv("HOME")));
}

}  // namespace zev
