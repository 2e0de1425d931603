// Shows one entry of the log page by page.
#pragma once

#include "config/settings.h"
#include "index/index_record.h"
#include "platform/console.h"
#include "platform/text_file.h"
#include "ui/list_search.h"

namespace zev {

inline constexpr int kViewerBack = 0;
inline constexpr int kViewerPrevious = 1;
inline constexpr int kViewerNext = 2;

// Shows entry, reading its text from log at entry.offset on every page:
// header band on rows 2 to 4, body display lines on rows 5 to vsize (or the
// status line at row 5 when entry.lines is negative). x/2 pages on, s/4 and
// d/6 ask for the previous and next entry, ESC goes back, p runs the editor
// on the PADFILE, r and c start a reply or a comment. Returns kViewerBack,
// kViewerPrevious or kViewerNext; the log is left wherever reading stopped.
// The text terms' matches of search (the list's, or one of its own when
// null) show in reverse video; "/" asks for a pattern and shows the first
// page from this one on that holds a match of it, "n" the next such page.
// While there is no pattern the rows are as above.
int view_article(const IndexRecord& entry, TextReader& log, const Settings& settings, Console& console,
                 ListSearch* search = nullptr);

}  // namespace zev
