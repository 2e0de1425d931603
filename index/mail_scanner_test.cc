/*
 * Builds small logs from mail and article entries, scans each one whole and compares the records
 * in the index file with a table; the remaining tests call the mail functions directly on a reader
 * or a sender string. The logs exercise two ways of finding where a mail's body ends: a count in
 * the header line, or counting body lines up to the next line that begins with "=== ". The number
 * of records matters as much as their fields, because a body measured wrongly shows up as an extra
 * or a lost entry.
 */
#include "index/mail_scanner.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "index/log_scanner.h"
#include "index/scan_test_support.h"
#include "platform/sjis_texts.h"

namespace zev {
namespace {

using testing::crlf;
using testing::read_index;
using testing::text;
using testing::write_file;

const std::string kGyou(sjis::kLinesMark);
const std::string kFrom(sjis::kFrom);
const std::string kSubject(sjis::kSubjectLabel);
const std::string kNote(sjis::kNoteMark);  // one double-byte character

// A mail header line that ends in "行".
std::string count_mail(int number, const std::string& sender, int lines) {
  // Two spaces on each side set the sender apart from the date and from the count: sender "ID(H)"
  // with 3 lines gives the date, two spaces, ID(H), two spaces, then 3 and the mark.
  return "=== <" + std::to_string(number) + "> inbox, 95/01/02 12:34  " + sender + "  " + std::to_string(lines) +
         kGyou + "\n";
}
// A mail header line that ends in "から".
std::string address_mail(int number, const std::string& sender) {
  // No count follows the sender, so the lines value expected for such a mail comes from counting
  // its body.
  return "=== <" + std::to_string(number) + "> inbox, 95/01/02 12:34  " + sender + kFrom + "\n";
}
// An article with no body and no subject line, replying to entry 1. When it follows another entry,
// its record is expected to carry that entry's subject, as article 2 does with "Mail".
std::string article(int number) {
  return "=== <" + std::to_string(number) + "> conf, AID(Art) 95/01/02, 0" + kGyou + "\n -> <1>\n---\n";
}

struct Expected {
  int number;
  const char* conference;
  std::string author_id;
  std::string author_handle;
  // The header's count where there is one, even if the log ends before any body (6 for mail 13);
  // otherwise the body counted in pieces of at most 80 bytes.
  int lines;
  int reply_to;
  const char* subject;
};

struct ShapeCase {
  const char* name;
  std::string log;
  std::vector<Expected> records;
};

class MailScannerTest : public testing::InTempDir {
 protected:
  // Only handed to scan_log; no expectation here reads it.
  ListBounds bounds;
};

TEST_F(MailScannerTest, MailShapesInTheScan) {
  // 79 bytes and the first half of a double-byte character make exactly 80, so the piece ends
  // inside a character and the line end follows a lone lead byte.
  const std::string lone_lead = std::string(79, 'z') + kNote.substr(0, 1) + "\n";
  const std::string sender = "Taro Yamada <taro@example.jp>";
  // In the first log the count 3 covers the 80 x's, "short" and the "=== <97>" line, so 97 gets no
  // record; counting the 80-byte line's end separately would use up the count one line early and
  // let 97 in. Mail 9 has 4 lines: one for "l1", two for the 100 y's (80 and 20) and one for the
  // blank line. Mail 12 has 1, because a line starting with "=== " ends an address-form body
  // whether or not it is an entry.
  const ShapeCase cases[] = {
      {"line count: pieces of 80 bytes passed over, the 80-byte line's end not counted",
       count_mail(7, "SENDER(Handle Text)", 3) + "To: x\n" + kSubject + "Mail\n---\n" + std::string(80, 'x') +
           "\nshort\n=== <97> c, i(h) , 0" + kGyou + "\n" + article(2),
       {{7, "inbox", "SENDER", "Handle Text", 3, 0, "Mail"}, {2, "conf", "AID", "Art", 0, 1, "Mail"}}},
      {"line count: no byte carried across byte 80",
       count_mail(8, "ID8 (Spaced)", 2) + "---\n" + lone_lead + "=== <98> c, i(h) , 0" + kGyou + "\n" + article(3),
       {{8, "inbox", "ID8", "Spaced", 2, 0, ""}, {3, "conf", "AID", "Art", 0, 1, ""}}},
      {"address form followed by an article",
       article(4) + address_mail(9, sender) + kSubject + "Hi\n---\nl1\n" + std::string(100, 'y') + "\n\n" +
           article(5),
       {{4, "conf", "AID", "Art", 0, 1, ""},
        {9, "inbox", "taro@example.jp", sender, 4, 0, "Hi"},
        {5, "conf", "AID", "Art", 0, 1, "Hi"}}},
      {"address form directly followed by an entry, ended by a \"=== \" line, last in the log",
       address_mail(10, "a@b.c") + "---\n" + count_mail(11, "S(s)", 0) + "---\n" + address_mail(12, "d@e.f") +
           "---\nx\n=== not an entry\n" + address_mail(19, "k@l.m") + "---\nx\n" + std::string(80, 'w') + "\n",
       {{10, "inbox", "a@b.c", "a@b.c", 0, 0, ""},
        {11, "inbox", "S", "s", 0, 0, ""},
        {12, "inbox", "d@e.f", "d@e.f", 1, 0, ""},
        {19, "inbox", "k@l.m", "k@l.m", 2, 0, ""}}},
      {"header part ends with the log",
       count_mail(13, "S(s)", 6) + kSubject + "T\n" ,
       {{13, "inbox", "S", "s", 6, 0, "T"}}},
      {"address form whose header part ends with the log",
       count_mail(14, "S(s)", 0) + "---\n" + address_mail(15, "g@h.i") + kSubject + "U\n",
       {{14, "inbox", "S", "s", 0, 0, ""}, {15, "inbox", "g@h.i", "g@h.i", 0, 0, "U"}}},
      {"neither form: sender as for a line count, body counted",
       "=== <16> inbox, 95/01/02  ID16(H16)  somewhere\n---\nb1\nb2\n" + article(6),
       {{16, "inbox", "ID16", "H16", 2, 0, ""}, {6, "conf", "AID", "Art", 0, 1, ""}}},
      {"missing sender delimiters leave fields empty",
       "=== <17> inbox,no pair 3" + kGyou + "\n---\na\nb\nc\n=== <18> inbox, x  " + kFrom + "\n---\n",
       {{17, "inbox", "", "", 3, 0, ""}, {18, "inbox", "", "", 0, 0, ""}}},
      {"line count: an ID without a handle ends where the sender part ends",
       count_mail(20, "ID20", 1) + "---\nb\n" + count_mail(21, "ID21(H", 0) + "---\n",
       {{20, "inbox", "ID20", "", 1, 0, ""}, {21, "inbox", "ID21", "", 0, 0, ""}}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both line endings must give the same records, although CR LF moves every offset behind the
    // first line.
    for (const std::string& log : {c.log, crlf(c.log)}) {
      write_file("log.txt", log);
      ASSERT_EQ(scan_log("log.txt", 23, bounds), ScanOutcome::complete);
      std::vector<IndexRecord> records = read_index();
      // Has to stop the test on a mismatch, since the loop below uses the index of a record to
      // pick its expected row.
      ASSERT_EQ(records.size(), c.records.size());
      for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const Expected& e = c.records[i];
        EXPECT_EQ(records[i].seq, static_cast<int16_t>(i));
        EXPECT_EQ(records[i].depth, -1);
        EXPECT_EQ(records[i].number, e.number);
        EXPECT_EQ(text(records[i].conference), e.conference);
        EXPECT_EQ(text(records[i].author_id), e.author_id);
        EXPECT_EQ(text(records[i].author_handle), e.author_handle);
        EXPECT_EQ(records[i].lines, e.lines);
        EXPECT_EQ(records[i].reply_to, e.reply_to);
        EXPECT_EQ(text(records[i].subject), e.subject);
      }
    }
  }
}

TEST_F(MailScannerTest, ScanMailEntryLeavesTheLogAtTheNextEntry) {
  // The lead-in puts the header line at offset 9 instead of 0, and the last line has no line end,
  // so the next entry must be recognised without one.
  std::string log = crlf("lead-in\n" + address_mail(1, "x@y.z") + "---\nbody\n") + "=== <2> next";
  write_file("log.txt", log);
  TextReader reader;
  ASSERT_TRUE(reader.open("log.txt"));
  IndexRecord record;
  record.offset = static_cast<uint32_t>(log.find("=== <1>"));
  ASSERT_TRUE(reader.seek(log.find("---")));  // just behind the header line
  // The reader already stands behind the header line, so the conference can only be had by going
  // back to record.offset.
  scan_mail_entry(record, reader);
  EXPECT_EQ(record.lines, 1);
  EXPECT_EQ(text(record.conference), "inbox");
  EXPECT_EQ(reader.tell(), log.find("=== <2>"));
}

TEST_F(MailScannerTest, CountMailLinesStopsBeforeTheEntryLine) {
  std::string body = crlf(std::string(80, 'a') + "\nb\n=== x\n");
  write_file("body.txt", body);
  TextReader reader;
  ASSERT_TRUE(reader.open("body.txt"));
  // The 80 a's count once and "b" once. The reader then stands at byte 85 (80 + 2 + 1 + 2), the
  // start of the "=== " line, so that line is still there for the next read.
  EXPECT_EQ(count_mail_lines(reader), 2u);
  EXPECT_EQ(reader.tell(), body.find("=== "));
  EXPECT_EQ(count_mail_lines(reader), 0u);  // the "=== " line is never counted
}

TEST(ExtractAddress, FindsTheAddressInTheSenderText) {
  struct Case {
    std::string sender;
    std::string id;
  };
  const Case cases[] = {
      {"Taro Yamada <taro@example.jp>", "taro@example.jp"},
      {"taro@example.jp", "taro@example.jp"},
      {"\"Taro\" taro@ex.jp (Taro)", "taro@ex.jp"},
      {"(x@y)", "x@y"},
      {"\"q@r\"", "q@r"},
      {"a@" + kNote + " b@c.d", "b@c.d"},  // an "@" before a double-byte character is passed over
      {"no address here", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    IndexRecord r;
    // The leftover ID proves that a sender without an address empties the field instead of keeping
    // the old value.
    set_text_field(r.author_id, "previous");
    extract_address(r, c.sender);
    EXPECT_EQ(text(r.author_id), c.id) << c.sender;
    EXPECT_EQ(text(r.author_handle), c.sender);
  }
  IndexRecord r;
  std::string long_sender = std::string(60, 'n') + " <m@x>";
  // The address begins at byte 62, beyond the 49 bytes the handle field keeps before its NUL, so
  // the search must cover the whole sender and not the shortened handle.
  extract_address(r, long_sender);
  EXPECT_EQ(text(r.author_handle), std::string(49, 'n'));
  EXPECT_EQ(text(r.author_id), "m@x");
}

}  // namespace
}  // namespace zev
