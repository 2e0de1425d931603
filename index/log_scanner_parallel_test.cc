// The scan that reads the log ahead in chunks on worker threads must leave
// exactly the index of the scan that reads it on its own thread: the same
// bytes, the same outcome, the same bounds, wherever the chunks' edges fall.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "index/log_scanner.h"
#include "index/scan_test_support.h"
#include "platform/sjis_texts.h"
#include "tools/loggen/log_generator.h"

namespace zev {
namespace {

const std::string kGyou(sjis::kLinesMark);
const std::string kFrom(sjis::kFrom);
const std::string kSubject(sjis::kSubjectLabel);
const std::string kNote(sjis::kNoteMark);  // one double-byte character

std::string article(int number, int lines, const std::string& body) {
  return "=== <" + std::to_string(number) + "> conf, ID(Handle) 95/01/02, " + std::to_string(lines) + kGyou + "\n" +
         kSubject + "S" + std::to_string(number) + "\n---- idle\n -> <" + std::to_string(number - 1) + ">\n---\n" + body;
}

// A log with the shapes whose lines a chunk's edge may cut awkwardly: lines
// of 79, 80 and 81 bytes, a lead byte at the 80th, empty lines after lines
// of 79 bytes, a body that ends inside a long line, a size line, both mail
// forms, an entry's head in a later piece of a long line, a lone CR.
std::string awkward_log() {
  const std::string x79(79, 'x');
  const std::string x80(80, 'x');
  std::string log = "menu> read conf\n";
  // A display line more or fewer in these bodies shows: the line after
  // each is an entry's head when the count is right, body text otherwise.
  const std::string head50 = "=== <50> conf, ID(H) 95/01/02, 0" + kGyou + "\n---\n";
  const std::string head51 = "=== <51> conf, ID(H) 95/01/02, 0" + kGyou + "\n---\n";
  log += article(1, 3, x79 + "\n\n" + x80 + "\n" + head50);
  log += article(2, 5, std::string(79, 'y') + kNote + std::string(79, 'z') + "\n" + x80 + x80 + "\n" + head51);
  log += article(3, 2, std::string(200, 'w') + "\n=== <99> conf, ID(H) 95/01/02, 1" + kGyou + "\n---\nafter\n");
  log += "=== <4> conf, ID(Handle) 95/01/02\n,  2" + kGyou + "\n---\nbody a\nbody b\n";
  log += "=== <5> inbox, 95/01/02 12:34  SID(Send)  2" + kGyou + "\n" + kSubject + "Mail\n---\n" + x80 +
         "\nm2\n";
  log += std::string(255, 'p') + "=== <7> conf, ID(H) 95/01/02, 1" + kGyou + "\n---\nseven\n";
  log += "=== <6> inbox, 95/01/02 12:34  taro@example.jp " + kFrom + "\n---\nline\n" + x79 + "\n\n";
  log += article(8, 4, "lone\rcr\n\n" + x79 + "\n\nnext\n");
  log += article(9, 5, "a\nb\n");  // the log ends inside the body
  return testing::crlf(log);
}

class ParallelScanTest : public testing::InTempDir {
 protected:
  struct Result {
    ScanOutcome outcome;
    ListBounds bounds;
    std::string index;
  };

  Result scan(const std::string& log, unsigned workers, size_t chunk_bytes) {
    testing::write_file("log.txt", log);
    ChunkPlan plan;
    plan.workers = workers;
    plan.chunk_bytes = chunk_bytes;
    Result r;
    r.outcome = scan_log("log.txt", 23, r.bounds, nullptr, plan);
    r.index = testing::read_file(kIndexFileName);
    return r;
  }

  // Scans log with every plan and compares each index with the one read
  // without chunks.
  void expect_same_index(const std::string& log, const std::vector<size_t>& chunk_sizes,
                         const std::vector<unsigned>& worker_counts = {1, 3}) {
    const Result want = scan(log, 0, 0);
    ASSERT_FALSE(want.index.empty());
    for (size_t chunk : chunk_sizes) {
      for (unsigned workers : worker_counts) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk) + ", " + std::to_string(workers) + " workers");
        const Result got = scan(log, workers, chunk);
        ASSERT_EQ(got.outcome, want.outcome);
        ASSERT_EQ(got.bounds.last_index, want.bounds.last_index);
        ASSERT_EQ(got.bounds.last_page, want.bounds.last_page);
        ASSERT_EQ(got.index.size(), want.index.size());
        ASSERT_TRUE(got.index == want.index) << "records differ";
      }
    }
  }
};

std::string generated(loggen::Options options) {
  std::string bytes;
  loggen::generate_log(options, [&](std::string_view piece) { bytes.append(piece); }, nullptr);
  return bytes;
}

TEST_F(ParallelScanTest, TheAwkwardLogHoldsTheEntriesItIsMeantTo) {
  scan(awkward_log(), 0, 0);
  std::vector<int> numbers;
  for (const IndexRecord& r : testing::read_index()) numbers.push_back(r.number);
  // Article 99 begins inside article 3's last display line, 7 in the second
  // piece of a long line.
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 51, 3, 99, 4, 5, 7, 6, 8, 9}));
}

TEST_F(ParallelScanTest, ChunkEdgesAtEveryByteOfAnAwkwardLogChangeNoRecord) {
  // Edges close together: every few bytes.
  expect_same_index(awkward_log(), {1, 2, 3, 5, 8}, {2});
  // Edges far apart, with whole tables between them (in chunks longer than
  // the log's long lines, too): a line of filler text moves the log against
  // the chunks, so that over all filler lengths an edge falls at every byte.
  for (size_t chunk : {97u, 331u}) {
    for (size_t filler = 0; filler < chunk; ++filler) {
      SCOPED_TRACE("filler " + std::to_string(filler));
      std::string log = filler == 0 ? "" : filler == 1 ? "\n" : std::string(filler - 2, 'f') + "\r\n";
      expect_same_index(log + awkward_log(), {chunk}, {2});
    }
  }
}

TEST_F(ParallelScanTest, GeneratedLogsGiveTheSameIndexInChunks) {
  for (bool adversarial : {false, true}) {
    for (loggen::Profile profile : {loggen::Profile::realistic, loggen::Profile::small}) {
      for (uint64_t seed : {1u, 2u}) {
        loggen::Options options;
        options.seed = seed;
        options.entries = 300;
        options.mail_fraction = 0.2;
        options.adversarial = adversarial;
        options.profile = profile;
        SCOPED_TRACE("seed " + std::to_string(seed) + (adversarial ? " adversarial" : ""));
        // Small chunks put edges everywhere; larger ones hold whole entries,
        // which the workers read ahead.
        expect_same_index(generated(options), {61, 80, 81, 255, 1000, 4093, 8192, 16411, 65536});
      }
    }
  }
}

TEST_F(ParallelScanTest, LogsDenserThanTheTablesHoldGiveTheSameIndexInChunks) {
  // Past the tables' budget a chunk's entries are the scan's to read: for
  // every shape the budget binds at one of these chunk sizes at least.
  using testing::DenseShape;
  for (DenseShape shape : {DenseShape::tiny_articles, DenseShape::long_headers, DenseShape::tiny_mails,
                           DenseShape::in_one_body}) {
    SCOPED_TRACE(static_cast<int>(shape));
    expect_same_index(testing::dense_log(shape, size_t{3} << 19), {size_t{1} << 16, size_t{1} << 19}, {3});
  }
}

// Keeps what the scan reports of every entry's end.
struct EndsHeard : EntryEndSink {
  std::vector<std::pair<uint32_t, uint64_t>> ends;
  void entry_ended(uint32_t offset, uint64_t text_end) override { ends.emplace_back(offset, text_end); }
};

// Every record's reported end is where re-reading its entry ends, with or
// without chunks, and the reports come in record order.
void expect_ends_as_reread(const std::string& log, const std::vector<size_t>& chunk_sizes) {
  testing::write_file("log.txt", log);
  for (size_t chunk : chunk_sizes) {
    SCOPED_TRACE("chunks of " + std::to_string(chunk));
    ChunkPlan plan;
    plan.workers = chunk == 0 ? 0 : 2;
    plan.chunk_bytes = chunk;
    ListBounds bounds;
    EndsHeard heard;
    scan_log("log.txt", 23, bounds, nullptr, plan, nullptr, &heard);
    const std::vector<IndexRecord> records = testing::read_index();
    ASSERT_EQ(heard.ends.size(), records.size());
    TextReader reader;
    ASSERT_TRUE(reader.open("log.txt"));
    for (size_t i = 0; i < records.size(); ++i) {
      ASSERT_EQ(heard.ends[i].first, records[i].offset) << "record " << i;
      ASSERT_EQ(heard.ends[i].second, entry_text_end(reader, records[i].offset)) << "record " << i;
    }
  }
}

TEST_F(ParallelScanTest, TheReportedEntryEndsAreWhereReReadingEnds) {
  expect_ends_as_reread(awkward_log(), {0, 3, 97, 331});
  for (bool adversarial : {false, true}) {
    for (loggen::Profile profile : {loggen::Profile::realistic, loggen::Profile::small}) {
      loggen::Options options;
      options.seed = 3;
      options.entries = 400;
      options.mail_fraction = 0.2;
      options.adversarial = adversarial;
      options.profile = profile;
      SCOPED_TRACE(adversarial ? "adversarial" : "plain");
      expect_ends_as_reread(generated(options), {0, 61, 81, 4093, 65536});
    }
  }
}

TEST_F(ParallelScanTest, ProgressIsReportedAtTheSamePositionsInChunks) {
  struct Positions : ScanListener {
    void scan_started(uint64_t) override {}
    void scan_reached(uint64_t position) override { reached.push_back(position); }
    void scan_finished() override {}
    std::vector<uint64_t> reached;
  };
  loggen::Options options;
  options.seed = 3;
  options.size = 6 * kProgressStep;
  options.mail_fraction = 0.1;
  testing::write_file("log.txt", generated(options));
  ListBounds bounds;
  Positions want;
  ASSERT_EQ(scan_log("log.txt", 23, bounds, &want, ChunkPlan{}), ScanOutcome::complete);
  ASSERT_GE(want.reached.size(), 5u);
  for (size_t chunk : {size_t{4093}, size_t{65536}, size_t{1} << 20}) {
    SCOPED_TRACE("chunks of " + std::to_string(chunk));
    Positions got;
    ASSERT_EQ(scan_log("log.txt", 23, bounds, &got, ChunkPlan{chunk, 3}), ScanOutcome::complete);
    EXPECT_EQ(got.reached, want.reached);
  }
}

TEST_F(ParallelScanTest, ALogWithoutEntriesEndsTheSameWay) {
  const Result want = scan(testing::crlf("menu\nprompt\n"), 0, 0);
  const Result got = scan(testing::crlf("menu\nprompt\n"), 2, 3);
  EXPECT_EQ(want.outcome, ScanOutcome::no_entries);
  EXPECT_EQ(got.outcome, ScanOutcome::no_entries);
  EXPECT_EQ(got.index, "");
}


// Shapes the awkward log leaves out, byte for byte as written (no line ends
// added): NUL bytes, CR CR LF, a lone lead byte at a display line's end, a
// header part that runs into the next entry, the three ending lines, a size
// in bytes, a size line, both mail forms with a "=== " line after a mail
// body, an entry's head after 255 bytes of a line.
std::string hostile_log() {
  const std::string g = kGyou;
  std::string log = "menu\r\n";
  log += "=== <1> c, I(H) d, 2" + g + "\r\n" + kSubject + "one\r\n---\r\n" + std::string(79, 'x') + kNote + "yy\r\n\r\n";
  log += "=== <2> inbox, d t  a@b.jp " + kFrom + "\r\n" + kSubject + "m\r\n---\r\nbody\r\n" + std::string(80, 'z') + "\r\n";
  log += "=== <3> c, I(H)x\r\n, 3" + g + "\r\n -> <1>\r\n---\r\na\rb\r\n" + std::string(5, '\0') + "\r\nc\r\n";
  log += "=== <4> c, I(H) d, 5" + std::string(sjis::kBytes) + "\r\n... <more>\r\n";
  log += "=== <5> c, I(H) d, 1" + g + "\r\n" + std::string(sjis::kDeletedByAuthor) + "\r\n";
  log += "=== <6> c, I(H) d, 1" + g + "\r\n" + std::string(sjis::kModerator) + "x\r\n";
  log += "=== <7> c, I(H) d, 2" + g + "\r\n" + kSubject + "no separator\r\n";
  log += "=== <8> c, I(H) d, 1" + g + "\r\n---\r\n" + std::string(300, 'w') + "=== <9> c, I(H) d, 1" + g + "\r\n";
  log += std::string(255, 'p') + "=== <10> inbox, d t  SID(S)  1" + g + "\r\n---\r\n" + std::string(81, 'q') + "\r\n";
  log += "=== <11> inbox, d t  x " + kFrom + "\r\n---\r\n=== not an entry\r\nmore\r\n";
  log += "=== <12> c, I(H) d, 4" + g + "\r\n---\r\n" + std::string(79, 'k') + "\x81\r\r\n\r\n\r\n\r\n";
  return log;
}

TEST_F(ParallelScanTest, HostileBytesAndEndingsChangeNoRecordInChunks) {
  const std::string log = hostile_log();
  const std::string g = kGyou;
  // The log ends inside a header line, or just after one, in several ways.
  for (const std::string& tail :
       {std::string(), std::string("=== <14> c, I(H)"), std::string("=== <15> c, I(H) "),
        "=== <16> c, I(H) d, 3" + g, "=== <17> inbox, d t  a@b " + kFrom, "=== <18> c, I(H) d, 2" + g + "\r\n---\r\nx"}) {
    SCOPED_TRACE("tail " + tail);
    expect_same_index(log + tail, {5, 64, 67, 211}, {2});
  }
  // A 0x1A ends the log wherever it stands, in a chunk read ahead too (from
  // inside the first entry on, so that there is a record to compare).
  for (size_t at = 30; at < log.size(); at += 37) {
    SCOPED_TRACE("0x1A at " + std::to_string(at));
    expect_same_index(log.substr(0, at) + "\x1a" + log.substr(at), {5, 67}, {2});
  }
}

TEST_F(ParallelScanTest, ALineLongerThanAChunkChangesNoRecord) {
  // More than 1 MiB in one line, in a body and between entries: many chunks
  // without a line end, and a body that ends inside the line.
  const std::string g = kGyou;
  const std::string huge(size_t{1} << 20 | 3, 'v');
  std::string log = "=== <1> c, I(H) d, 2" + g + "\r\n---\r\n" + huge + "\r\nafter\r\n";
  log += huge + "=== <2> c, I(H) d, 1" + g + "\r\n---\r\nb\r\n";
  log += "=== <3> inbox, d t  a@b " + kFrom + "\r\n---\r\n" + huge + "\r\n=== <4> c, I(H) d, 0" + g + "\r\n---\r\n";
  expect_same_index(log, {4093, 65536, size_t{1} << 19}, {3});
}

TEST(ChunkPlanTest, WorkersFollowTheCpusBetweenNoneAndACap) {
  struct Case {
    unsigned cpus;
    bool busy_beside;
    unsigned workers;
  };
  for (const Case c : {Case{1, false, 0}, Case{3, true, 0}, Case{4, false, 4}, Case{4, true, 4}, Case{8, false, 8},
                       Case{12, true, 12}, Case{13, false, 13}, Case{15, false, 13}, Case{15, true, 12},
                       Case{64, false, 13}, Case{64, true, 12}}) {
    EXPECT_EQ(chunk_plan_for(c.cpus, c.busy_beside).workers, c.workers)
        << c.cpus << " CPUs" << (c.busy_beside ? ", another thread busy beside the scan" : "");
  }
}

}  // namespace
}  // namespace zev
