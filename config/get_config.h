// The accessor the other subsystems read the settings through, by the code
// of the setting.
#pragma once

#include <cstdint>
#include <string>

#include "config/settings.h"

namespace zev {

// The codes under which get_config hands out a setting.
enum class ConfigItem : int16_t {
  load = 0,
  editor = 1,
  padfile = 2,
  tempfile = 3,
  padfile_command = 5,   // the editor on the PADFILE
  tempfile_command = 6,  // the editor on the temporary file
  quote = 7,
  com_fwd = 8,
  com_in = 9,
  com_back = 10,
  rpl_fwd = 11,
  rpl_in = 12,
  rpl_back = 13,
};

// Hands out the text of a setting, or a command line for 5 and 6; an
// empty text for 0 (loading goes through load_config), 4 and unknown codes.
std::string get_config(const Settings& settings, ConfigItem item);

}  // namespace zev
