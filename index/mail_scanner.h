// Reads one mail entry ("=== <" header line holding "> inbox,") of the log
// into the log scanner's working record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "index/index_record.h"
#include "platform/text_file.h"

namespace zev {

// Reads the mail entry whose header line begins at record.offset (the log
// stands just behind that line) and fills number, conference ("inbox"),
// author_id, author_handle, lines and, when the entry has one, subject.
// Leaves the log at the first line after the entry, or at its end.
void scan_mail_entry(IndexRecord& record, TextReader& log);

// Counts the display lines from the log's position up to the next display
// line that begins with "=== " (not counted; the log is left at its start)
// or up to the end of the log.
uint32_t count_mail_lines(TextReader& log);

// Fills author_handle with the sender text and author_id with the e-mail
// address found in it (empty when it holds no usable "@").
void extract_address(IndexRecord& record, std::string_view sender);

}  // namespace zev
