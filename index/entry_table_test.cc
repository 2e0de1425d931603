// Every entry the workers read ahead must be the entry the scan reads from
// that header line on: the same record bytes, the same place to go on.
#include "index/entry_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "index/log_scanner.h"
#include "index/record_layout.h"
#include "index/scan_test_support.h"
#include "platform/sjis_texts.h"
#include "tools/loggen/log_generator.h"

namespace zev {
namespace {

const std::string kGyou(sjis::kLinesMark);
const std::string kSubject(sjis::kSubjectLabel);
const std::string kFrom(sjis::kFrom);

struct ReadAhead {
  std::string bytes;  // the stretch, with room for the tables' loads behind it
  size_t size = 0;
  LineTable lines;
  EntryTable entries;
  uint32_t start(uint32_t line) const { return line == 0 ? lines.first : lines.lines[line - 1].end; }
};

ReadAhead read_ahead(const std::string& text) {
  ReadAhead r;
  r.bytes = text + std::string(128, '\0');
  r.size = text.size();
  build_line_table(r.bytes.data(), r.size, true, r.lines);
  build_entry_table(r.bytes.data(), r.lines, r.entries);
  return r;
}

class EntryTableTest : public testing::InTempDir {
 protected:
  // The record the scan writes for the entry whose text is text, read
  // from a log of its own: a working record that starts zeroed.
  std::string scanned_record(const std::string& text) {
    testing::write_file("one.log", text);
    ListBounds bounds;
    ChunkPlan unchunked;
    EXPECT_EQ(scan_log("one.log", 23, bounds, nullptr, unchunked), ScanOutcome::complete);
    return testing::read_file(kIndexFileName).substr(0, kRecordSize);
  }

  static std::string applied_record(const ReadAhead& r, const ParsedEntry& entry) {
    IndexRecord record;
    record.depth = -1;
    unsigned char bytes[kRecordSize];
    encode_record(record, bytes);
    apply_parsed_entry(r.entries, entry, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), kRecordSize);
  }

  // Compares every entry read ahead with the scan's own reading of it, and
  // returns how many there were.
  size_t expect_as_scanned(const std::string& log) {
    const ReadAhead r = read_ahead(log);
    testing::write_file("whole.log", log);
    TextReader whole;
    EXPECT_TRUE(whole.open("whole.log"));
    for (const ParsedEntry& entry : r.entries.entries) {
      const uint32_t begin = r.start(entry.line);
      const uint32_t resume = r.start(entry.resume_line);
      SCOPED_TRACE("entry at " + std::to_string(begin));
      EXPECT_EQ(applied_record(r, entry), scanned_record(log.substr(begin, resume - begin)));
      const uint64_t end = entry_text_end(whole, begin);
      if (entry.body_left) {
        EXPECT_GE(end, resume);
      } else {
        EXPECT_EQ(end, resume - entry.text_end_back);
      }
    }
    return r.entries.entries.size();
  }
};

std::string generated(loggen::Options options) {
  std::string bytes;
  loggen::generate_log(options, [&](std::string_view piece) { bytes.append(piece); }, nullptr);
  return bytes;
}

TEST_F(EntryTableTest, EntriesReadAheadAreTheEntriesTheScanReads) {
  for (bool adversarial : {false, true}) {
    loggen::Options options;
    options.seed = 5;
    options.entries = 200;
    options.mail_fraction = 0.3;
    options.adversarial = adversarial;
    SCOPED_TRACE(adversarial ? "adversarial" : "realistic");
    const std::string log = generated(options);
    const size_t read = expect_as_scanned(log);
    // Nearly every entry of a realistic log lies whole in one stretch.
    if (!adversarial) {
      EXPECT_GT(read, 150u);
    }
  }
}

// A run of entries made at once, on a worker, must leave the working record
// and make the records that taking its entries one by one does.
TEST_F(EntryTableTest, RunsOfEntriesMakeTheRecordsOfTakingThemOneByOne) {
  for (bool adversarial : {false, true}) {
    loggen::Options options;
    options.seed = 9;
    options.entries = 300;
    options.mail_fraction = 0.3;
    options.adversarial = adversarial;
    SCOPED_TRACE(adversarial ? "adversarial" : "realistic");
    const ReadAhead r = read_ahead(generated(options));
    const std::vector<ParsedEntry>& entries = r.entries.entries;
    ASSERT_EQ(r.entries.run_last.size(), entries.size());
    constexpr uint64_t kOrigin = 1 << 20;
    size_t longest = 0;
    for (size_t first = 0; first < entries.size(); ++first) {
      const size_t last = r.entries.run_last[first];
      ASSERT_GE(last, first);
      longest = std::max(longest, last - first + 1);
      // Every entry of the run is the one the scan goes on to from the one before.
      for (size_t k = first; k < last; ++k) {
        EXPECT_FALSE(entries[k].body_left);
        EXPECT_EQ(entries[k + 1].line, entries[k].next_head);
      }
      if (last + 1 < entries.size()) {
        EXPECT_TRUE(entries[last].body_left || entries[last + 1].line != entries[last].next_head);
      }
      // From a working record full of earlier bytes, as the scan's is.
      unsigned char one_by_one[kRecordSize];
      for (size_t i = 0; i < kRecordSize; ++i) one_by_one[i] = static_cast<unsigned char>(i * 31 + first);
      unsigned char at_once[kRecordSize];
      unsigned char made_from[kRecordSize];
      std::memcpy(at_once, one_by_one, kRecordSize);
      std::memcpy(made_from, one_by_one, kRecordSize);
      const size_t count = last - first + 1;
      std::string want;
      for (size_t k = first; k <= last; ++k) {
        apply_parsed_entry(r.entries, entries[k], one_by_one);
        record_layout::write_u32(one_by_one + record_layout::kOffset, static_cast<uint32_t>(kOrigin + entries[k].begin));
        std::string record(reinterpret_cast<const char*>(one_by_one), kRecordSize);
        record_layout::write_u16(reinterpret_cast<unsigned char*>(record.data()) + record_layout::kSeq,
                                 static_cast<uint16_t>((0xFFF0 + k - first) & 0xFFFF));
        want += record;
      }
      apply_parsed_entries(r.entries, first, last, kOrigin, at_once);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(at_once), kRecordSize),
                std::string(reinterpret_cast<const char*>(one_by_one), kRecordSize))
          << "entries " << first << " to " << last;
      std::string made(count * kRecordSize, '\0');
      make_parsed_records(r.entries, first, count, kOrigin, 0xFFF0, made_from,
                          reinterpret_cast<unsigned char*>(made.data()));
      EXPECT_TRUE(made == want) << "entries " << first << " to " << last;
    }
    // Runs of a realistic log are long: most entries follow one another.
    if (!adversarial) {
      EXPECT_GT(longest, 20u);
    }
  }
}

TEST_F(EntryTableTest, HeaderPartsAndBodiesOfEveryShape) {
  const std::string x80(80, 'x');
  const std::string x90(90, 'x');
  struct Case {
    const char* what;
    std::string log;
    std::vector<bool> body_left;  // per entry read ahead, in order
  };
  const std::vector<Case> cases = {
      {"a size line, a reply, two subjects, the longer first",
       "=== <1> conf, ID(Handle) 95/01/02\n,  2" + kGyou + "\n -> <7>\n" + kSubject + std::string(70, 's') + "\n" +
           kSubject + "short\n---\na\nb\nafter\n",
       {false}},
      {"deleted, continued and in bytes",
       "=== <2> conf, ID(H) 95/01/02, 3" + kGyou + "\n" + kSubject + "S\n" + std::string(sjis::kModerator) +
           "\n=== <3> conf, ID(H) 95/01/02, 4" + std::string(sjis::kBytes) + "\n... <3>\n=== <4> c, I(H) d, 1" +
           kGyou + "\n---\nbody\n",
       {false, false, false}},
      {"idle lines, an empty and an 80-byte body line",
       "=== <5> c, I(H) d, 3" + kGyou + "\nidle\n\n---\n" + std::string(80, 'y') + "\n\nz\nnext\n",
       {false}},
      {"a header part that runs into the next entry's head is left to the scan",
       "=== <6> c, I(H) d, 1" + kGyou + "\n=== <7> c, I(H) d, 1" + kGyou + "\n---\nb\n", {false}},
      {"a body that ends inside a long line", "=== <8> c, I(H) d, 1" + kGyou + "\n---\n" + x90 + "\n", {true}},
      {"a body that runs past the stretch", "=== <9> c, I(H) d, 5" + kGyou + "\n---\nb\n", {true}},
      {"an odd line in the body", "=== <10> c, I(H) d, 3" + kGyou + "\n---\nb\rc\nd\ne\n", {true}},
      {"an odd line in the header part is left to the scan",
       "=== <11> c, I(H) d, 1" + kGyou + "\n" + kSubject + "a\rb\n---\nb\n", {}},
      {"a header part cut by the stretch's end is left to the scan", "=== <12> c, I(H) d, 1" + kGyou + "\n" + kSubject, {}},
      {"no body", "=== <13> c, I(H) d, 0" + kGyou + "\n---\n=== <14> c, I(H) d\n---\n", {false, false}},
      {"mails counted in pieces: a line end alone after a whole piece does not count",
       "=== <15> inbox, 95/01/02 12:34  SID(Send)  2" + kGyou + "\n" + kSubject + "M\n---\n" + x80 + "\n\n" +
           "=== <16> inbox, 95/01/02 12:34  SID(Send)  3" + kGyou + "\n---\n" + x80 + x80 + "\n" + x90 +
           "\n=== <17> inbox, 95/01/02 12:34  SID(Send)  1" + kGyou + "\n---\n" + std::string(79, 'y') + "\n\n" +
           "=== <18> inbox, 95/01/02 12:34  SID(Send)  1" + kGyou + "\n---\n" + x80 + "\n\n",
       {false, true, false, false}},
      {"mails counted up to the next entry",
       "=== <21> inbox, 95/01/02 12:34  taro@example.jp " + kFrom + "\n---\nline\n" + x80 + "\n\n=== next\n" +
           "=== <19> inbox, 95/01/02 12:34  taro@example.jp " + kFrom + "\n---\n" + x90 + "=== x\n=== <20> c, I(H) d\n" +
           "---\n",
       {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string log = testing::crlf(c.log);
    expect_as_scanned(log);
    std::vector<bool> body_left;
    for (const ParsedEntry& e : read_ahead(log).entries.entries) body_left.push_back(e.body_left);
    EXPECT_EQ(body_left, c.body_left);
  }
}

TEST_F(EntryTableTest, TablesStayWithinTheirBudgetOnStretchesOfNothingButEntries) {
  using testing::DenseShape;
  for (DenseShape shape : {DenseShape::tiny_articles, DenseShape::long_headers, DenseShape::tiny_mails,
                           DenseShape::in_one_body}) {
    SCOPED_TRACE(static_cast<int>(shape));
    const std::string log = testing::dense_log(shape, size_t{1} << 19);
    ReadAhead r = read_ahead(log);
    // Twice on the same arrays, as a slot's tables are built chunk after chunk.
    build_entry_table(r.bytes.data(), r.lines, r.entries);
    EXPECT_LE(table_bytes(r.lines), kMaxTableLines * sizeof(LineEntry));
    EXPECT_LE(table_bytes(r.entries), kMaxEntryTableBytes);
    // The budget binds on these stretches, and what is read ahead within it
    // is still read.
    EXPECT_GT(r.entries.entries.size(), 100u);
    EXPECT_TRUE(r.lines.lines.size() == kMaxTableLines || r.entries.entries.size() == kMaxParsedEntries ||
                r.entries.text.size() + 240 > kMaxParsedText);
  }
}

TEST_F(EntryTableTest, EntriesReadAheadUpToTheBudgetAreTheScansOwn) {
  // The last entries read ahead before the budget stops the worker.
  const std::string log = testing::dense_log(testing::DenseShape::long_headers, size_t{1} << 19);
  const ReadAhead r = read_ahead(log);
  ASSERT_GT(r.entries.entries.size(), 3u);
  testing::write_file("whole.log", log);
  for (size_t k = r.entries.entries.size() - 3; k < r.entries.entries.size(); ++k) {
    const ParsedEntry& entry = r.entries.entries[k];
    const uint32_t begin = r.start(entry.line);
    EXPECT_EQ(applied_record(r, entry), scanned_record(log.substr(begin, r.start(entry.resume_line) - begin)));
  }
}

TEST_F(EntryTableTest, EntriesInsideLongBodiesAreReadAsTheScanReadsThem) {
  // Each body runs on over the entries after it, so that walking every
  // body line by line would cover the stretch again for each entry: past a
  // few walks of the stretch, the ends come from counts kept for it.
  for (const bool mail : {false, true}) {
    SCOPED_TRACE(mail ? "mails in pieces" : "articles");
    std::string log;
    for (int n = 1; n <= 300; ++n) {
      const std::string count = std::to_string(n * 7 % 60 + 1) + kGyou;
      log += mail ? "=== <" + std::to_string(n) + "> inbox, 95/01/02 12:34  SID(Send)  " + count
                  : "=== <" + std::to_string(n) + "> c, I(H) d, " + count;
      log += "\n---\nb\n" + std::string(n % 3 == 0 ? 90 : 10, 'x') + "\n\n";
    }
    log = testing::crlf(log);
    EXPECT_EQ(expect_as_scanned(log), 300u);
    size_t ended = 0;
    for (const ParsedEntry& e : read_ahead(log).entries.entries) ended += e.body_left ? 0 : 1;
    // All but those whose bodies run past the stretch or end inside a line.
    EXPECT_GE(ended, 270u);
  }
}

}  // namespace
}  // namespace zev
