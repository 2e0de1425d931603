/*
 * Cuts an article's header line and the rows below it into fields of the working record.
 * read_header_fields works from left to right, each search starting behind the last delimiter, and
 * returns where size_part_lines may go on; apply_header_part_line then takes the rows one by one
 * until it returns true.
 */
#include "index/article_rows.h"

#include "index/line_fields.h"
#include "platform/sjis_texts.h"

namespace zev {

namespace {

constexpr std::string_view kMailMark = "> inbox,";
constexpr size_t kReplyAt = 5;  // just after " -> <"

}  // namespace

bool is_mail_header(std::string_view line) { return line.find(kMailMark) != kNotFound; }

bool is_article_header(std::string_view line) {
  // Two byte searches: find_first_of would search the set once per byte.
  return line.find('(') != kNotFound || line.find(')') != kNotFound;
}

int16_t size_part_lines(std::string_view text, size_t from) {
  size_t comma = find_from(text, ',', from);
  if (comma == kNotFound) return 0;
  std::string_view count = rest_from(text, comma + 2);
  size_t digits = 0;
  while (digits < count.size() && count[digits] >= '0' && count[digits] <= '9') ++digits;
  // For "12バイト" digits is 2 and the unit follows at once, so the number is dropped for the marker;
  // other counts are returned as read.
  if (count.substr(digits).starts_with(sjis::kBytes)) return kLinesInBytes;
  return read_decimal(count);
}

size_t read_header_fields(IndexRecord& record, std::string_view text, bool& size_line_follows) {
  size_line_follows = false;
  record.number = read_decimal(rest_from(text, kNumberAt));
  // Emptied before the first search, so an early return leaves no text from the previous article.
  record.conference[0] = record.author_id[0] = record.author_handle[0] = '\0';
  size_t gt = find_from(text, '>', kNumberAt);
  size_t name = gt == kNotFound ? kNotFound : gt + 2;
  // A missing ">" isn't checked separately: name is then kNotFound, and the search from there must
  // fail too.
  size_t comma = find_from(text, ',', name);
  if (comma == kNotFound) return kNotFound;
  set_text_field(record.conference, text.substr(name, comma - name));
  size_t id = comma + 2;
  size_t open = find_from(text, '(', id);
  if (open == kNotFound) return kNotFound;
  set_text_field(record.author_id, text.substr(id, open - id));
  size_t close = find_from(text, ')', open + 1);
  if (close == kNotFound) return kNotFound;
  set_text_field(record.author_handle, text.substr(open + 1, close - open - 1));
  size_t reached = close + 2;
  if (reached >= text.size()) return kNotFound;
  size_line_follows = text[reached] == '\n';
  return reached;
}

bool apply_header_part_line(IndexRecord& record, const LogLine& line) {
  if (line.is_exactly(sjis::kDeletedByAuthor) || line.starts_with(sjis::kModerator)) {
    // Both kinds of deletion get the same subject text; only lines tells them apart.
    record.lines = line.starts_with(sjis::kModerator) ? kLinesDeletedByModerator : kLinesDeletedByAuthor;
    set_text_field(record.subject, sjis::kDeletedByAuthor);
    return true;
  }
  if (line.starts_with(kContinued)) {
    // A size given in bytes keeps its marker.
    if (record.lines != kLinesInBytes) record.lines = kLinesContinued;
    return true;
  }
  if (line.starts_with(kReplyArrow) || line.starts_with(kReplyDoubleArrow)) {
    record.reply_to = read_decimal(rest_from(line.view(), kReplyAt));
  } else if (line.starts_with(sjis::kSubjectLabel)) {
    set_subject_from(record, line);
  }
  // Reply and subject rows are recorded, but the header part goes on.
  return false;
}

}  // namespace zev
