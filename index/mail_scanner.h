// Reads one mail entry ("=== <" header line holding "> inbox,") of the log
// into the log scanner's working record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "index/index_record.h"
#include "index/log_line.h"
#include "platform/text_file.h"

namespace zev {

// The "行" form counts its body in pieces of this many bytes, line end
// included, no byte carried; a line end alone after a piece of this many
// does not count.
inline constexpr size_t kMailPieceBytes = 80;

// How a mail's header line says its body's length is found.
enum class MailForm {
  line_count,  // ends in "行": the count stands in the header line
  address,     // ends in "から": the body is counted up to the next entry
  other,       // neither: read like "行" for the sender, body counted
};

// The form of the mail whose header line is header.
MailForm mail_form(const LogLine& header);

// Fills number, author_id, author_handle and, for the "行" form, lines
// from the header line.
void read_mail_header(IndexRecord& record, const LogLine& header, MailForm form);

// Passes over the body of a mail whose header part has been read: the "行"
// form's record.lines pieces, or the lines up to the next entry, which
// record.lines then counts.
void pass_mail_body(IndexRecord& record, TextReader& log, MailForm form);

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
