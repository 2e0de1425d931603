/*
 * Builds logs as strings, runs scan_log over them and checks the outcome, the list bounds, the
 * listener calls and the index file left on disk. In the usual path header() composes entries, the
 * fixture's scan() writes them to log.txt and scans them, read_index() loads the records back and
 * expect_record() compares them field by field. The refusal tests call scan_log directly, because
 * the log's name or kind is what they are about. File names are relative, so log and index share
 * the current directory, and an index from one scan is still there when the next scan of the same
 * test begins.
 */
#include "index/log_scanner.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "index/scan_test_support.h"
#include "platform/file_size_limit_for_test.h"
#include "platform/sjis_texts.h"

namespace zev {
namespace {

using testing::crlf;
using testing::read_file;
using testing::read_index;
using testing::text;
using testing::write_file;

// Copied into std::string so that logs can be put together with + from these marks, literals and
// numbers.
const std::string kGyou(sjis::kLinesMark);
const std::string kBytes(sjis::kBytes);
const std::string kSubject(sjis::kSubjectLabel);
const std::string kDeleted(sjis::kDeletedByAuthor);
const std::string kModerator(sjis::kModerator);
const std::string kNote(sjis::kNoteMark);  // one double-byte character

// An article header line whose size part ends in size_tail.
std::string header(int number, const std::string& size_tail) {
  // header(1, "3" + kGyou) gives "=== <1> conf, ID1(Handle) 95/01/02 12:34, 3" and the mark. The
  // length depends only on the digits of number and on size_tail, which RecordLayoutInTheFile
  // relies on when it computes an offset.
  return "=== <" + std::to_string(number) + "> conf, ID1(Handle) 95/01/02 12:34, " + size_tail + "\n";
}

// What one record must hold after a scan. Values are those read back from the index, so they show
// the effects of narrow fields and of texts carried over from earlier entries.
struct Expected {
  // The record's number is a signed 16-bit value: article 40000 is expected as 40000 - 65536 =
  // -25536. The same holds for reply_to.
  int number;
  const char* conference;
  const char* author_id;
  const char* author_handle;
  // Zero or more is the count from the header. Negative values are codes: -1 for the
  // deleted-by-author line, -2 for the moderator line, -3 for a "... <n>" line, and -4 for a size
  // given in bytes.
  int lines;
  int reply_to;
  // An entry without a subject line of its own is expected to show the subject of the entry before
  // it, as the second record of the first shape does.
  std::string subject;
};

// Uses EXPECT checks throughout, so one wrong field does not hide the others, and the trace names
// the record they belong to. depth is no part of Expected because -1 is required for all shapes.
void expect_record(const IndexRecord& record, const Expected& expected, size_t position) {
  SCOPED_TRACE("record " + std::to_string(position));
  EXPECT_EQ(record.depth, -1);
  // The cast wraps in the same way as the stored 16-bit field.
  EXPECT_EQ(record.seq, static_cast<int16_t>(position));
  EXPECT_EQ(record.number, expected.number);
  EXPECT_EQ(text(record.conference), expected.conference);
  EXPECT_EQ(text(record.author_id), expected.author_id);
  EXPECT_EQ(text(record.author_handle), expected.author_handle);
  EXPECT_EQ(record.lines, expected.lines);
  EXPECT_EQ(record.reply_to, expected.reply_to);
  EXPECT_EQ(text(record.subject), expected.subject);
}

// Writes down what the scan reports, one line per call.
struct RecordingListener : ScanListener {
  // Only the start, finish and failure calls go into the text, so tests can compare it whole and
  // thereby check order and number of calls at once.
  void scan_started(uint64_t log_size) override { calls += "started " + std::to_string(log_size) + "\n"; }
  // Kept apart from calls, since the positions depend on the step size and the line lengths.
  void scan_reached(uint64_t position) override { reached.push_back(position); }
  void scan_finished() override { calls += "finished\n"; }
  void scan_read_failed() override { calls += "read failed\n"; }
  std::string calls;
  std::vector<uint64_t> reached;
};

class LogScannerTest : public testing::InTempDir {
 protected:
  // Overwrites log.txt and starts with a fresh listener, so calls and reached describe the latest
  // scan only. bounds is not reset here; a test that must not see values of an earlier scan clears
  // it first.
  ScanOutcome scan(const std::string& log, uint16_t vsize = 23) {
    write_file("log.txt", log);
    listener = RecordingListener();
    return scan_log("log.txt", vsize, bounds, &listener);
  }
  ListBounds bounds;
  RecordingListener listener;
};

// One log text and the records it must yield, in log order.
struct ShapeCase {
  const char* name;
  std::string log;
  std::vector<Expected> records;
};

// Checks which lines become entries and what their fields hold. reply_to starts again at 0 for
// each article while the subject stays, and an article whose header part or body is cut off by the
// log's end still gets a record.
TEST_F(LogScannerTest, ArticleShapes) {
  // Without its separator, article 30 takes the header line of 31 as part of its own header part:
  // reply 29 and subject "B" land in record 30, its count of 2 then passes b1 and b2, and 32 is
  // the next entry. In the last shape a subject line with no line end leaves the subject empty.
  const ShapeCase cases[] = {
      {"line count skips the body unread",
       header(1, "3" + kGyou) + kSubject + "First\n---\n=== <99> body(x), 1" + kGyou + "\nb2\nb3\n" +
           header(2, "1" + kGyou) + "---\nx\n",
       {{1, "conf", "ID1", "Handle", 3, 0, "First"}, {2, "conf", "ID1", "Handle", 1, 0, "First"}}},
      {"size on the next line",
       "=== <5> c2, ID2(H2) \n95/01/02 12:34, 2" + kGyou + "\n---\n=== <6> c, i(h) , 0" + kGyou + "\nb\n",
       {{5, "c2", "ID2", "H2", 2, 0, ""}}},
      {"size in bytes lets the body through the main loop",
       header(7, "120" + kBytes) + "---\n" + header(8, "0" + kGyou) + "---\n",
       {{7, "conf", "ID1", "Handle", -4, 0, ""}, {8, "conf", "ID1", "Handle", 0, 0, ""}}},
      {"ending lines",
       header(10, "5" + kGyou) + kDeleted + "\n" + header(11, "5" + kGyou) + kModerator + "X\n" +
           header(12, "5" + kGyou) + "... <13>\n" + header(14, "50" + kBytes) + "... <15>\n" +
           header(16, "1" + kGyou) + kDeleted + " not alone\n---\nb\n",
       {{10, "conf", "ID1", "Handle", -1, 0, kDeleted},
        {11, "conf", "ID1", "Handle", -2, 0, kDeleted},
        {12, "conf", "ID1", "Handle", -3, 0, kDeleted},
        {14, "conf", "ID1", "Handle", -4, 0, kDeleted},
        {16, "conf", "ID1", "Handle", 1, 0, kDeleted}}},
      {"reply lines, reset after each article, large numbers",
       header(20, "0" + kGyou) + " -> <18>\n" + kSubject + "Re\n---\n" + header(21, "0" + kGyou) +
           " => <40000>\n---\n" + header(40000, "0" + kGyou) + "---\n",
       {{20, "conf", "ID1", "Handle", 0, 18, "Re"},
        {21, "conf", "ID1", "Handle", 0, -25536, "Re"},
        {-25536, "conf", "ID1", "Handle", 0, 0, "Re"}}},
      {"missing separator runs into the next entry",
       header(30, "2" + kGyou) + kSubject + "A\n" + header(31, "9" + kGyou) + " -> <29>\n" + kSubject +
           "B\n---\nb1\nb2\n" + header(32, "0" + kGyou) + "---\n",
       {{30, "conf", "ID1", "Handle", 2, 29, "B"}, {32, "conf", "ID1", "Handle", 0, 0, "B"}}},
      {"log ends in the header part",
       header(40, "2" + kGyou) + kSubject + "T\n",
       {{40, "conf", "ID1", "Handle", 2, 0, "T"}}},
      {"log ends in the body",
       header(41, "5" + kGyou) + "---\nb\n",
       {{41, "conf", "ID1", "Handle", 5, 0, ""}}},
      {"log ends while the size line is awaited",
       header(1, "1" + kGyou) + "---\nx\n=== <42> conf, ID1(Handle) \n",
       {{1, "conf", "ID1", "Handle", 1, 0, ""}}},
      {"header without parentheses is passed over",
       "=== <50> no parens, 1" + kGyou + "\n" + header(51, "0" + kGyou) + "---\n",
       {{51, "conf", "ID1", "Handle", 0, 0, ""}}},
      {"missing delimiters leave fields empty",
       "=== <60> conf ID1(Handle)\n---\n=== <61> conf, ID1(Handle\n---\n=== <62> conf, ID1(H)\n99, 7" + kGyou +
           "\n---\n=== <63> conf, ID1(H) 95/01/02 7" + kGyou + "\n---\n" + header(64, "3") + kSubject + "cut",
       {{60, "", "", "", 0, 0, ""},
        {61, "conf", "ID1", "", 0, 0, ""},
        {62, "conf", "ID1", "H", 0, 0, ""},
        {63, "conf", "ID1", "H", 0, 0, ""},
        {64, "conf", "ID1", "Handle", 3, 0, ""}}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both line end styles must give the same records, so a carriage return may neither reach a
    // text field nor change a count.
    for (const std::string& log : {c.log, crlf(c.log)}) {
      ASSERT_EQ(scan(log), ScanOutcome::complete);
      std::vector<IndexRecord> records = read_index();
      // Fatal on a mismatch, because the loop below indexes both vectors by the same position.
      ASSERT_EQ(records.size(), c.records.size());
      for (size_t i = 0; i < records.size(); ++i) expect_record(records[i], c.records[i], i);
    }
  }
}

// Offsets are byte positions in the file, with both bytes of a CRLF counted: "junk" and its line
// end put the first entry at 6. The second entry has its size on a line of its own and the third
// is a mail, two paths that read further lines before the record is complete.
TEST_F(LogScannerTest, OffsetsCountEveryByteOfTheLog) {
  std::string log = crlf("junk\n" + header(1, "1" + kGyou) + "---\nbody\n" + "=== <2> c, i(h) \n, 1" + kGyou +
                         "\n---\nb\n=== <3> inbox, 95/01/02  S(s)  0" + kGyou + "\n---\n");
  ASSERT_EQ(scan(log), ScanOutcome::complete);
  std::vector<IndexRecord> records = read_index();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].offset, log.find("=== <1>"));
  EXPECT_EQ(records[1].offset, log.find("=== <2>"));
  EXPECT_EQ(records[2].offset, log.find("=== <3>"));
  EXPECT_EQ(text(records[2].conference), "inbox");
  EXPECT_EQ(listener.calls, "started " + std::to_string(log.size()) + "\nfinished\n");
  // The log is shorter than one progress step, so no position is reported.
  EXPECT_TRUE(listener.reached.empty());
}

TEST_F(LogScannerTest, BodiesAreSkippedByDisplayLines) {
  // An 80-byte line counts once, a 100-byte line twice; a body that is
  // counted one line too short or too long lets "=== <9>" in or swallows 2.
  std::string lead = kNote.substr(0, 1);
  // The count of article 1 is made up of 1 for the 80 bytes, 2 for the 100 bytes and 1 for the
  // "=== <9>" line, 4 in all. Article 2 has a single text line that must use up both of its 2.
  std::string log = header(1, "4" + kGyou) + "---\n" + std::string(80, 'x') + "\n" + std::string(100, 'y') + "\n" +
                    "=== <9> b(x) , 0" + kGyou + "\n" + header(2, "2" + kGyou) + "---\n" +
                    // the lead byte at byte 80 is carried, so its line end is a display line of its own
                    std::string(79, 'z') + lead + "\n" + header(3, "0" + kGyou) + "---\n";
  ASSERT_EQ(scan(crlf(log)), ScanOutcome::complete);
  std::vector<IndexRecord> records = read_index();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].number, 1);
  EXPECT_EQ(records[1].number, 2);
  EXPECT_EQ(records[2].number, 3);
}

TEST_F(LogScannerTest, LongTextsAreCutOnACharacterBoundary) {
  // The subject field has 80 bytes, one of them for the NUL. After 78 letters only the first half
  // of the double-byte character would fit, so the text must end at 78 and not at 79.
  std::string subject = std::string(78, 's') + kNote + "tail";
  std::string conference(40, 'c');
  ASSERT_EQ(scan("=== <1> " + conference + ", " + std::string(90, 'i') + "(" + std::string(60, 'h') +
                 ") , 0" + kGyou + "\n" + kSubject + subject + "\n---\n"),
            ScanOutcome::complete);
  std::vector<IndexRecord> records = read_index();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(text(records[0].subject), std::string(78, 's'));
  // The remaining texts are single-byte and fill their fields up to the NUL: 29 of 30 bytes, 79 of
  // 80 and 49 of 50.
  EXPECT_EQ(text(records[0].conference), std::string(29, 'c'));
  EXPECT_EQ(text(records[0].author_id), std::string(79, 'i'));
  EXPECT_EQ(text(records[0].author_handle), std::string(49, 'h'));
}

// Pins the byte layout of the index, field by field, on the third record. The two entries before
// it exist to leave longer texts in the working record.
TEST_F(LogScannerTest, RecordLayoutInTheFile) {
  ASSERT_EQ(scan(header(1, "0" + kGyou) + "---\n" + header(2, "0" + kGyou) + "---\n" +
                 "=== <300> ab, xy(z) , 7" + kGyou + "\n -> <9>\n" + kSubject + "S\n---\n"),
            ScanOutcome::complete);
  std::string bytes = read_file(kIndexFileName);
  // Three records of 254 bytes.
  ASSERT_EQ(bytes.size(), 762u);
  std::string expected(kRecordSize, '\0');
  expected[0] = expected[1] = '\xff';                  // depth -1
  expected[2] = 2;                                     // seq 2
  // Numbers are stored low byte first: 300 is 0x012c, hence 2c and then 01.
  expected[4] = 0x2c, expected[5] = 0x01;              // number 300
  expected.replace(6, 2, "ab");
  expected.replace(36, 2, "xy");
  expected.replace(116, 1, "z");
  expected[166] = 7;                                   // lines
  expected[168] = 9;                                   // reply_to
  expected.replace(170, 1, "S");
  // Where the third entry starts: two header lines of equal length and two separator lines of 4
  // bytes each.
  auto offset = static_cast<uint32_t>(2 * header(1, "0" + kGyou).size() + 8);
  for (size_t i = 0; i < 4; ++i) expected[250 + i] = static_cast<char>((offset >> (8 * i)) & 0xff);
  // Rests of the longer texts of the entries before stay after the NULs.
  expected[6 + 3] = 'f';
  // "z" and its NUL replace "Ha" of "Handle". The old ID1 leaves no trace, since "xy" and its NUL
  // cover all three letters.
  expected.replace(116 + 2, 4, "ndle");
  // The third record begins at 2 * 254 = 508.
  EXPECT_EQ(bytes.substr(508), expected);
}

TEST_F(LogScannerTest, ListBounds) {
  struct Case {
    int entries;
    uint16_t vsize;
    uint32_t last_index;
    uint32_t last_page;
  };
  // last_index is the entry count less one and last_page is last_index / vsize. With 23 to a page,
  // 46 entries end on page 1 (45 / 23) and the 47th opens page 2; exactly 23 still fit on page 0.
  const Case cases[] = {{46, 23, 45, 1}, {47, 23, 46, 2}, {23, 23, 22, 0}, {1, 23, 0, 0}, {10, 3, 9, 3}};
  for (const Case& c : cases) {
    std::string log;
    for (int i = 0; i < c.entries; ++i) log += header(i, "0" + kGyou) + "---\n";
    // Cleared so that values left by the case before cannot satisfy the checks.
    bounds = {};
    ASSERT_EQ(scan(log, c.vsize), ScanOutcome::complete);
    EXPECT_EQ(bounds.last_index, c.last_index) << c.entries;
    EXPECT_EQ(bounds.last_page, c.last_page) << c.entries;
  }
}

// Bounds and offsets must go on counting past 65535 although seq cannot.
TEST_F(LogScannerTest, MoreEntriesThanSixteenBitsHold) {
  std::string entry = "=== <1> c, i(h) , 0" + kGyou + "\n---\n";
  std::string log;
  for (int i = 0; i < 70000; ++i) log += entry;
  ASSERT_EQ(scan(log), ScanOutcome::complete);
  EXPECT_EQ(bounds.last_index, 69999u);
  EXPECT_EQ(bounds.last_page, 69999u / 23);
  std::vector<IndexRecord> records = read_index();
  ASSERT_EQ(records.size(), 70000u);
  // seq keeps the low 16 bits of the position: 65535 reads back as -1, and 65536 starts again at
  // 0.
  EXPECT_EQ(records[65535].seq, -1);
  EXPECT_EQ(records[65536].seq, 0);
  EXPECT_EQ(records[69999].offset, 69999u * entry.size());
}

TEST_F(LogScannerTest, LogWithoutEntries) {
  // Old content shows that a scan without entries still replaces the index, here by an empty one.
  write_file(kIndexFileName, "left over from an earlier run");
  for (const std::string& log : {std::string(), crlf("just text\n=== <1> no parens\n")}) {
    EXPECT_EQ(scan(log), ScanOutcome::no_entries);
    EXPECT_EQ(listener.calls, "started " + std::to_string(log.size()) + "\nfinished\n");
    EXPECT_TRUE(std::filesystem::exists(kIndexFileName));
    EXPECT_EQ(std::filesystem::file_size(kIndexFileName), 0u);
    // A log with a single entry gives last_index 0 too, so only the outcome tells the two apart.
    EXPECT_EQ(bounds.last_index, 0u);
  }
}

TEST_F(LogScannerTest, FatalOpenFailuresCreateNothing) {
  EXPECT_EQ(scan_log("missing.log", 23, bounds, &listener), ScanOutcome::log_not_found);
  EXPECT_EQ(scan_log("", 23, bounds, &listener), ScanOutcome::log_not_found);
  // A directory opens on this system, but it is no log to read.
  std::filesystem::create_directory("logdir");
  EXPECT_EQ(scan_log("logdir", 23, bounds, &listener), ScanOutcome::log_not_found);
  // Has to be checked before the next step, which puts a directory under this very name.
  EXPECT_FALSE(std::filesystem::exists(kIndexFileName));
  // A directory cannot be replaced by a file, which makes creating the index fail while the log
  // itself is fine.
  std::filesystem::create_directory(kIndexFileName);
  EXPECT_EQ(scan(header(1, "0" + kGyou)), ScanOutcome::index_not_created);
  EXPECT_EQ(listener.calls, "");  // their messages come before anything of the scan
}

// Whatever stands under the index's name is replaced by a new private file,
// never opened: a planted link leads nowhere, a pipe does not hang the scan.
TEST_F(LogScannerTest, PlantedIndexNamesAreReplacedUnopened) {
  const std::string log = header(1, "0" + kGyou) + "---\n";
  write_file("victim", "keep");
  const std::function<void()> plants[] = {
      [] { std::filesystem::create_symlink("victim", kIndexFileName); },
      [] { std::filesystem::create_symlink("nowhere", kIndexFileName); },
      [] { ASSERT_EQ(0, ::mkfifo(kIndexFileName, 0600)); },
      [] { write_file(kIndexFileName, std::string(1000, 'x')); },  // an earlier run's
  };
  for (const auto& plant : plants) {
    // Clears the name for the next plant, as a link or pipe cannot be created over an existing
    // file. Removing a link leaves its target alone.
    std::filesystem::remove(kIndexFileName);
    plant();
    ASSERT_EQ(scan(log), ScanOutcome::complete);
    // symlink_status looks at the name itself; status would follow a link that was still there and
    // report its target.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(kIndexFileName)));
    // Exactly one record, so nothing of the 1000 bytes planted last may remain.
    EXPECT_EQ(std::filesystem::file_size(kIndexFileName), kRecordSize);
    EXPECT_EQ(std::filesystem::status(kIndexFileName).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  EXPECT_EQ(read_file("victim"), "keep");
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

// zev zev_temp.idx, or a log reached by another name of the index's file:
// emptying the index would empty the log.
TEST_F(LogScannerTest, LogThatIsTheIndexIsRefusedUntouched) {
  const std::string log = header(1, "0" + kGyou) + "---\n";
  write_file("log.txt", log);
  const std::function<void()> names[] = {
      [] { std::filesystem::create_hard_link("log.txt", kIndexFileName); },
      [] { std::filesystem::create_symlink("log.txt", kIndexFileName); },
  };
  for (const auto& name : names) {
    // Drops only the index's name; log.txt keeps its content when that name was a link of either
    // kind.
    std::filesystem::remove(kIndexFileName);
    name();
    // Both names are tried as the log, since either way log and index are the same file.
    EXPECT_EQ(scan_log(kIndexFileName, 23, bounds, &listener), ScanOutcome::log_is_index);
    EXPECT_EQ(scan_log("log.txt", 23, bounds, &listener), ScanOutcome::log_is_index);
    EXPECT_EQ(read_file(kIndexFileName), log);
    EXPECT_EQ(read_file("log.txt"), log);
  }
  EXPECT_EQ(listener.calls, "") << "refused before the scan starts";
}

// A second ZEV in the directory (its lock stood for by a second open file
// here) creates and empties nothing of the first one's.
TEST_F(LogScannerTest, DirectoryInUseTouchesNothing) {
  write_file(kIndexFileName, "first run's index");
  int other = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // flock locks belong to the open file, not to the process, so this descriptor conflicts with the
  // one the scan opens, even within one process. LOCK_NB makes a failure show at once instead of
  // waiting.
  ASSERT_EQ(0, ::flock(other, LOCK_EX | LOCK_NB));
  EXPECT_EQ(scan(header(1, "0" + kGyou) + "---\n"), ScanOutcome::directory_in_use);
  ::close(other);
  EXPECT_EQ(read_file(kIndexFileName), "first run's index");
  EXPECT_EQ(listener.calls, "") << "refused before the scan starts";
}

TEST_F(LogScannerTest, LogBeyondFourGibIsRefusedBeforeAnythingIsCreated) {
  write_file("huge.log", header(1, "0" + kGyou));
  // One byte more than 2^32. A record keeps its entry's offset in 4 bytes, which could not reach
  // every position in a larger log.
  std::filesystem::resize_file("huge.log", (uint64_t{1} << 32) + 1);  // sparse: nothing is read
  EXPECT_EQ(scan_log("huge.log", 23, bounds, &listener), ScanOutcome::log_too_large);
  EXPECT_FALSE(std::filesystem::exists(kIndexFileName));
  EXPECT_EQ(listener.calls, "");
}

TEST_F(LogScannerTest, FailedIndexWriteIsNoStoppedScan) {
  ScanOutcome outcome;
  {
    // The inner block ends the limit before the checks run. scan() writes log.txt inside it as
    // well, so the log must stay below 100 bytes too; a header line and a separator do.
    testing::FileSizeLimit limit(100);  // less than a record
    outcome = scan(header(1, "0" + kGyou) + "---\n");
  }
  EXPECT_EQ(outcome, ScanOutcome::index_not_written);
  EXPECT_EQ(bounds.last_index, 0u);
}

// A read error between entries ends the scan as the end of the log would,
// and the listener hears that it was an error (a log of entries read to
// its end, in LogWithoutEntries and elsewhere, hears no such call).
TEST_F(LogScannerTest, ReadErrorTakenForTheEndIsHeard) {
  // This process's own memory opens, but a read at position 0 fails.
  for (const ChunkPlan& plan : {ChunkPlan{4096, 0}, ChunkPlan{4096, 2}}) {
    // scan() is not used here, so the listener is emptied by hand; otherwise the second plan's
    // calls would be added to the first's.
    listener = RecordingListener();
    EXPECT_EQ(scan_log("/proc/self/mem", 23, bounds, &listener, plan), ScanOutcome::no_entries);
    // The system gives this file's size as 0, and the failure is heard before the finish.
    EXPECT_EQ(listener.calls, "started 0\nread failed\nfinished\n") << plan.workers << " workers";
  }
}

TEST_F(LogScannerTest, PositionIsReportedOncePerStep) {
  // With its line end the filler is 100 bytes long, which sets how far a report may overshoot.
  std::string filler(99, 'x');
  filler += '\n';
  std::string log;
  while (log.size() < 3 * kProgressStep + 50) log += filler;
  log += header(1, "0" + kGyou) + "---\n";
  ASSERT_EQ(scan(log), ScanOutcome::complete);
  // The log is a little longer than three steps, too short for a fourth report.
  ASSERT_EQ(listener.reached.size(), 3u);
  EXPECT_GE(listener.reached[0], kProgressStep);
  for (size_t i = 1; i < listener.reached.size(); ++i) {
    // Distance is measured from the position last reported, not from multiples of the step. A
    // report comes at the first line boundary at or past the step, so it is late by less than one
    // filler line.
    EXPECT_GE(listener.reached[i], listener.reached[i - 1] + kProgressStep);
    EXPECT_LT(listener.reached[i], listener.reached[i - 1] + kProgressStep + filler.size());
  }
}

}  // namespace
}  // namespace zev
