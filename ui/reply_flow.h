// Starts a comment or a reply: asks whether to quote, hands the reply file
// to the user's editor, asks whether to keep the text in the PADFILE.
#pragma once

#include <functional>

#include "config/settings.h"
#include "index/index_record.h"
#include "platform/console.h"
#include "platform/text_file.h"
#include "reply/quote_writer.h"

namespace zev {

// Runs the whole comment or reply flow for entry. The log's position is the
// same on return as on entry. A reply file that cannot be made, or a PADFILE
// that cannot be written, ends the program with its message.
// redraw_screen draws the screen the flow started from (the viewer's page)
// under a question after a resize.
void write_quote(const IndexRecord& entry, TextReader& log, QuoteMode mode, const Settings& settings,
                 Console& console, const std::function<void()>& redraw_screen = {});

}  // namespace zev
