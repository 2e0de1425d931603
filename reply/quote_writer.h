// The files of a comment or a reply: the reply file with its heading and
// quoted body for the editor, and the edited text appended to the PADFILE.
// The questions and the editor around them are the screens' (ui/reply_flow).
#pragma once

#include <string>

#include "config/settings.h"
#include "index/index_record.h"
#include "platform/text_file.h"
#include "reply/padfile.h"

namespace zev {

enum class QuoteMode { comment = 1, reply = 2 };

// The reply file to use: the tempfile setting, or else a new private
// temporary file; empty when no such file could be made.
std::string reply_file_path(const Settings& settings);

// Writes the mode's heading template and, when quote is set, the entry's
// body as a quotation to a new reply file at path. The log is left wherever
// reading stopped. False only when the file cannot be created.
bool write_reply_file(const IndexRecord& entry, TextReader& log, QuoteMode mode, bool quote, const std::string& path,
                      const Settings& settings);

// Appends the edited reply file at path to the PADFILE, between the mode's
// two PADFILE templates.
PadfileResult append_reply_to_padfile(const IndexRecord& entry, QuoteMode mode, const std::string& path,
                                      const Settings& settings);

}  // namespace zev
