// The run's settings as zev.cfg gives them, and the accessor the other
// subsystems read them through.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/default_vsize.h"

namespace zev {

// Filled once at start; read-only afterwards. Texts are NUL-ended Shift-JIS.
struct Settings {
  char editor[15] = {};
  char padfile[128] = {};
  char tempfile[133] = {};
  char quote[5] = {};
  char com_fwd[256] = {};
  char com_in[256] = {};
  char com_back[256] = {};
  char rpl_fwd[256] = {};
  char rpl_in[256] = {};
  char rpl_back[256] = {};
  uint16_t vsize = kDefaultVsize;     // rows of a list page; last row of the viewer
  uint16_t thread_off = 0; // 1 when zev.cfg turns thread ordering off
};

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

// Loads zev.cfg into settings (ConfigItem 0): named_file when given (-c or
// ZEV_CONFIG), else the one in the directory of the running executable,
// else in $XDG_CONFIG_HOME/zev (or ~/.config/zev). The texts are emptied
// and vsize set to 23 first; a vsize of 0 becomes 23. A missing file is no
// error here. thread_off changes only by a thread line.
void load_config(Settings& settings, const char* argv0, const std::optional<std::string>& named_file = std::nullopt);

// Hands out the text of a setting, or a command line for 5 and 6; an
// empty text for 0 (loading goes through load_config), 4 and unknown codes.
std::string get_config(const Settings& settings, ConfigItem item);

// The command line that runs the configured editor (else $VISUAL, else
// $EDITOR, else vi), as written, on path quoted for /bin/sh: no byte of path
// can change what the command does. An empty path adds no argument.
std::string editor_command(const Settings& settings, std::string_view path);

}  // namespace zev
