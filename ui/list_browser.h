// The paged list of the index, and the program's main key loop.
#pragma once

#include <string>

#include "config/settings.h"
#include "index/entry_extents.h"
#include "index/index_record.h"
#include "index/log_scanner.h"
#include "platform/console.h"

namespace zev {

// The widest list line: deep thread levels are cut so that no line wraps.
inline constexpr size_t kListLineMaxBytes = 80;

// Shows zev_temp.idx as a list until the user quits (q or ESC). Returns at
// once when zev_temp.idx or the log cannot be opened, and after the first
// page when the first record cannot be read. Enter opens the entry under the
// cursor in the article viewer. extents, from the scan, let a search look at
// the entries' text; without them only the fields can be searched.
void run_list_browser(const std::string& log_path, const Settings& settings, const ListBounds& bounds,
                      Console& console, const EntryExtentFile* extents = nullptr);

// The list line of record: indentation by depth, then number, conference,
// handle and subject in their byte widths; never more than
// kListLineMaxBytes bytes, and never read past a field's width.
std::string format_list_line(const IndexRecord& record);

}  // namespace zev
