// Starts a comment or a reply: heading and quoted body in the temporary
// file, the user's editor on it, the edited text appended to the PADFILE.
#pragma once

#include "config/settings.h"
#include "index/index_record.h"
#include "platform/console.h"
#include "platform/text_file.h"

namespace zev {

inline constexpr int kModeComment = 1;
inline constexpr int kModeReply = 2;

// Runs the whole comment (mode 1) or reply (mode 2) flow for entry. The log's
// position is the same on return as on entry.
void write_quote(const IndexRecord& entry, TextReader& log, int mode, const Settings& settings, Console& console);

}  // namespace zev
