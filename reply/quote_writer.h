// The files of a comment or a reply: the reply file with its heading and
// quoted body for the editor, and the edited text appended to the PADFILE.
// The questions and the editor around them are the screens' (ui/reply_flow).
#pragma once

#include <string>

#include "config/settings.h"
#include "index/index_record.h"
#include "platform/claimed_file.h"
#include "platform/text_file.h"
#include "reply/padfile.h"

namespace zev {

enum class QuoteMode { comment = 1, reply = 2 };

// The reply file to use: the tempfile setting, or else a new private
// temporary file; empty when no such file could be made.
std::string reply_file_path(const Settings& settings);

// Takes the reply file at path for this run (platform/claimed_file.h):
// never the PADFILE or the log under another name.
ClaimOutcome claim_reply_file(ClaimedFile& reply, const std::string& path, const Settings& settings,
                              const TextReader& log);

// Writes the mode's heading template and, when quote is set, the entry's
// body as a quotation to the claimed reply file. The log is left wherever
// reading stopped. False when any write fails or the file cannot be closed:
// the file then holds no text the editor should get.
bool write_reply_file(const IndexRecord& entry, TextReader& log, QuoteMode mode, bool quote,
                      const ClaimedFile& reply, const Settings& settings);

// Appends the edited reply file at path to the PADFILE, between the mode's
// two PADFILE templates.
PadfileResult append_reply_to_padfile(const IndexRecord& entry, QuoteMode mode, const std::string& path,
                                      const Settings& settings);

}  // namespace zev
