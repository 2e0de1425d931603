// The help screens: every key of a screen and what it does, in Japanese.
#pragma once

#include "platform/console.h"

namespace zev {

// Shows the keys of the list until a key is pressed; the caller then draws
// its own screen again. A resize draws the help again at the new size. On a
// screen lower than the help it comes in pages: Space or PgDn shows the
// next, any other key (any key on the last page) goes back.
void show_list_help(Console& console);

// The same for the viewer; extended adds the keys of viewer_keys=extended.
void show_viewer_help(Console& console, bool extended);

}  // namespace zev
