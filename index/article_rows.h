// The rows of an article's header line and header part as the scan reads
// them, one line at a time, into the scan's working record. Shared by the
// scan's own reading and by the workers that read entries ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "index/index_record.h"
#include "index/log_line.h"

namespace zev {

// A line between entries that begins with "=== <" starts a mail entry when
// it holds "> inbox,", else an article when it holds "(" or ")".
bool is_mail_header(std::string_view line);
bool is_article_header(std::string_view line);

// The size part from its search start: the count 2 bytes after the first
// ",", -4 when "バイト" follows its digits. 0 when the "," is missing.
int16_t size_part_lines(std::string_view text, size_t from);

// Cuts number, conference, author_id and author_handle out of the header
// line. Returns where the size search begins (or kNotFound when the header
// line does not reach it), and sets size_line_follows when the line ends
// right after the byte behind ")". A field whose delimiter is missing is
// empty, and so is every field after it.
size_t read_header_fields(IndexRecord& record, std::string_view text, bool& size_line_follows);

// Takes the first row that fits a header part line. True when the line
// ends the article without a body.
bool apply_header_part_line(IndexRecord& record, const LogLine& line);

}  // namespace zev
