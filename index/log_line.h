// One line of the log as the scanners read it outside bodies: at most 255
// bytes with the line end kept, so a longer line comes in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "index/index_record.h"
#include "platform/sjis_texts.h"
#include "platform/text_file.h"

namespace zev {

inline constexpr size_t kLogLineBytes = 255;

// The start of an entry's header line, and where its number begins.
inline constexpr std::string_view kEntryHead = "=== <";
inline constexpr size_t kNumberAt = kEntryHead.size();
// The line that ends an entry's header part; the body follows it.
inline constexpr std::string_view kSeparator = "---";
// How the article lines of a header part begin that end it without a body,
// or give its reply_to.
inline constexpr std::string_view kContinued = "... <";
inline constexpr std::string_view kReplyArrow = " -> <";
inline constexpr std::string_view kReplyDoubleArrow = " => <";

// False when no row of an article's header part (the deleted lines,
// "... <", a reply line, the subject, the separator) begins with c.
constexpr bool may_begin_header_part_row(char c) {
  return c == sjis::kDeletedByAuthor[0] || c == sjis::kModerator[0] || c == kContinued[0] || c == kReplyArrow[0] ||
         c == kReplyDoubleArrow[0] || c == sjis::kSubjectLabel[0] || c == kSeparator[0];
}

// True when a line of an article's header part, text being all of it but
// its line end, can do nothing there: none of the header part's rows
// begins it (the deleted lines, "... <", a reply line, the subject) and it
// is not the separator.
inline bool does_nothing_in_header_part(std::string_view text) {
  // Most lines begin with a byte that begins none of those rows.
  if (text.empty() || !may_begin_header_part_row(text[0])) return true;
  return !(text.starts_with(sjis::kDeletedByAuthor) || text.starts_with(sjis::kModerator) ||
           text.starts_with(kContinued) || text.starts_with(kReplyArrow) || text.starts_with(kReplyDoubleArrow) ||
           text.starts_with(sjis::kSubjectLabel) || text == kSeparator);
}

struct LogLine {
  char bytes[kLogLineBytes + 1] = {};  // the line, line end kept, NUL after it
  size_t length = 0;                   // bytes in `bytes`
  uint64_t position = 0;               // raw log position of the line's first byte

  std::string_view view() const { return {bytes, length}; }
  // True when the line ends in its line end (not a piece of a longer line,
  // nor a last line of the log without one).
  bool has_line_end() const { return length > 0 && bytes[length - 1] == '\n'; }
  // Length without the line end.
  size_t text_length() const { return has_line_end() ? length - 1 : length; }
  bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }
  // True when the line is exactly text followed by its line end.
  bool is_exactly(std::string_view text) const { return has_line_end() && view().substr(0, length - 1) == text; }
};

// Takes the log's position and reads the next line into line.
inline ReadStatus read_log_line(TextReader& log, LogLine& line) {
  line.position = log.tell();
  return log.read_line(line.bytes, kLogLineBytes, line.length);
}

// Reads on from an entry's header line past the first line that begins with
// kSeparator, so that log stands at the start of the body; to the end of the
// text when there is none.
inline void skip_to_body(TextReader& log) {
  LogLine line;
  while (read_log_line(log, line) == ReadStatus::ok) {
    if (line.starts_with(kSeparator)) return;
  }
}

// For a line that begins with "標題: ": subject becomes the bytes after the
// label up to the line end; empty when the line has no line end, the
// subject's delimiter (a piece of a longer line, or the log's last line).
inline void set_subject_from(IndexRecord& record, const LogLine& line) {
  record.subject[0] = '\0';
  size_t label = sjis::kSubjectLabel.size();
  if (line.has_line_end()) set_text_field(record.subject, line.view().substr(label, line.text_length() - label));
}

}  // namespace zev
