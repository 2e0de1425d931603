#include "index/mail_scanner.h"

#include "index/display_line_reader.h"
#include "index/line_fields.h"
#include "index/log_line.h"
#include "platform/shift_jis.h"
#include "platform/sjis_texts.h"

namespace zev {

namespace {

constexpr std::string_view kInbox = "inbox";
constexpr std::string_view kNextEntry = "=== ";


// The count before the final "行": the number read from the last space before it.
int16_t header_line_count(std::string_view text) {
  size_t mark = text.size() - sjis::kLinesMark.size();
  size_t space = mark == 0 ? kNotFound : text.rfind(' ', mark - 1);
  return space == kNotFound ? 0 : read_decimal(text.substr(space, mark - space));
}

// Where the sender part begins: after the first pair of spaces that follows
// the first "," from byte 5 on; kNotFound when either is missing.
size_t sender_part_begin(std::string_view text) {
  size_t comma = find_from(text, ',', kNumberAt);
  if (comma == kNotFound) return kNotFound;
  size_t pair = find_double_space(text, comma + 1);
  return pair == kNotFound ? kNotFound : pair + 2;
}

// The "行" form's sender part: an ID, then a handle text in parentheses.
void set_id_sender(IndexRecord& record, std::string_view sender) {
  size_t end = find_double_space(sender, 1);
  if (end != kNotFound) sender = sender.substr(0, end);
  size_t id_end = sender.find_first_of(" (");
  // The pair that ends the sender part begins with a space, so an ID
  // without a handle still has its end there.
  if (id_end == kNotFound && end != kNotFound) id_end = end;
  record.author_id[0] = '\0';
  if (id_end != kNotFound) set_text_field(record.author_id, sender.substr(0, id_end));
  size_t open = sender.find('(');
  size_t close = find_from(sender, ')', open == kNotFound ? kNotFound : open + 1);
  record.author_handle[0] = '\0';
  if (close != kNotFound) set_text_field(record.author_handle, sender.substr(open + 1, close - open - 1));
}

// The "から" form's sender text: from the sender part up to the final "から".
std::string_view address_sender_text(std::string_view text, size_t begin) {
  if (begin == kNotFound || text.size() < begin + 1 + sjis::kFrom.size()) return {};
  size_t from = text.size() - sjis::kFrom.size();
  if (text.substr(from) != sjis::kFrom) return {};
  return text.substr(begin, from - begin);
}

// Reads the header part up to its separator line; false when the log ended
// (or failed) first.
bool read_mail_header_part(IndexRecord& record, TextReader& log) {
  LogLine line;
  for (;;) {
    if (read_log_line(log, line) != ReadStatus::ok) return false;
    if (line.starts_with(sjis::kSubjectLabel)) set_subject_from(record, line);
    if (line.is_exactly(kSeparator)) return true;
  }
}

// Passes over lines pieces of at most 80 bytes, no byte carried between them;
// a 1-byte piece after an 80-byte piece is the rest of that line and does not count.
void skip_mail_pieces(TextReader& log, int16_t lines) {
  char piece[kMailPieceBytes + 1];
  size_t previous = 0;
  for (int counted = 0; counted < lines;) {
    size_t length = 0;
    if (log.read_line(piece, kMailPieceBytes, length) != ReadStatus::ok) return;
    if (!(previous == kMailPieceBytes && length == 1)) ++counted;
    previous = length;
  }
}

}  // namespace

MailForm mail_form(const LogLine& header) {
  if (!header.has_line_end()) return MailForm::other;
  std::string_view text = header.view().substr(0, header.text_length());
  if (text.ends_with(sjis::kLinesMark)) return MailForm::line_count;
  if (text.ends_with(sjis::kFromEnd)) return MailForm::address;
  return MailForm::other;
}

void read_mail_header(IndexRecord& record, const LogLine& header, MailForm form) {
  std::string_view text = header.view().substr(0, header.text_length());
  if (form == MailForm::line_count) record.lines = header_line_count(text);
  record.number = read_decimal(rest_from(text, kNumberAt));
  size_t begin = sender_part_begin(text);
  if (form == MailForm::address) {
    extract_address(record, address_sender_text(text, begin));
  } else {
    set_id_sender(record, rest_from(text, begin));
  }
}

void pass_mail_body(IndexRecord& record, TextReader& log, MailForm form) {
  if (form == MailForm::line_count) {
    skip_mail_pieces(log, record.lines);
  } else {
    record.lines = static_cast<int16_t>(count_mail_lines(log));
  }
}

void extract_address(IndexRecord& record, std::string_view sender) {
  set_text_field(record.author_handle, sender);
  record.author_id[0] = '\0';
  size_t at = 0;
  for (; at < sender.size(); ++at) {
    if (sender[at] != '@') continue;
    if (at + 1 == sender.size() || !is_lead_byte(static_cast<unsigned char>(sender[at + 1]))) break;
  }
  if (at == sender.size()) return;
  size_t begin = at;
  while (begin > 0 && std::string_view(" (\"<").find(sender[begin - 1]) == kNotFound) --begin;
  size_t end = sender.find_first_of(") \">", begin);
  if (end == kNotFound) end = sender.size();
  set_text_field(record.author_id, sender.substr(begin, end - begin));
}

uint32_t count_mail_lines(TextReader& log) {
  DisplayLineState state;
  DisplayLine line;
  for (;;) {
    uint64_t position = log.tell();
    int32_t before = state.count;
    if (read_display_line(log, state, line) != ReadStatus::ok) return static_cast<uint32_t>(state.count);
    if (std::string_view(line.bytes, line.length).starts_with(kNextEntry)) {
      log.seek(position);
      return static_cast<uint32_t>(before);
    }
  }
}

void scan_mail_entry(IndexRecord& record, TextReader& log) {
  LogLine header;
  if (log.seek(record.offset)) read_log_line(log, header);
  MailForm form = mail_form(header);
  read_mail_header(record, header, form);
  if (read_mail_header_part(record, log)) {
    pass_mail_body(record, log, form);
  } else if (form != MailForm::line_count) {
    record.lines = 0;
  }
  set_text_field(record.conference, kInbox);
}

}  // namespace zev
