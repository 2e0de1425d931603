// Shows one entry of the log page by page.
#pragma once

#include "config/settings.h"
#include "index/index_record.h"
#include "platform/console.h"
#include "platform/text_file.h"

namespace zev {

inline constexpr int kViewerBack = 0;
inline constexpr int kViewerPrevious = 1;
inline constexpr int kViewerNext = 2;

// Shows entry, reading its text from log. Returns kViewerBack, kViewerPrevious
// or kViewerNext.
int view_article(const IndexRecord& entry, TextReader& log, const Settings& settings, Console& console);

}  // namespace zev
