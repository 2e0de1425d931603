// The command line that starts the user's editor on a file.
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"

namespace zev {

// The command line that runs the configured editor (else $VISUAL, else
// $EDITOR, else vi), as written, on path quoted for /bin/sh: no byte of path
// can change what the command does. An empty path adds no argument.
std::string editor_command(const Settings& settings, std::string_view path);

}  // namespace zev
