// The paged list of the index, and the program's main key loop.
#pragma once

#include <string>

#include "config/settings.h"
#include "index/log_scanner.h"
#include "platform/console.h"

namespace zev {

// Shows zev_temp.idx as a list until the user quits. Returns at once when
// zev_temp.idx or the log cannot be opened.
void run_list_browser(const std::string& log_path, const Settings& settings, const ListBounds& bounds,
                      Console& console);

}  // namespace zev
