// The PADFILE in the user's editor, from the viewer.
#pragma once

#include <functional>

#include "config/settings.h"
#include "platform/console.h"

namespace zev {

// Runs the editor on the PADFILE. On a UTF-8 terminal the editor gets a
// UTF-8 copy, which replaces the PADFILE in Shift-JIS when it was changed;
// a PADFILE that would not come back the same from UTF-8 is opened as it
// is, when the user agrees. A changed copy that cannot be written back ends
// the program with its message and the copy's path.
// redraw_screen, when given, draws the screen behind a question again after
// a resize.
void edit_padfile(const Settings& settings, Console& console, const std::function<void()>& redraw_screen = {});

}  // namespace zev
