// The search against generated logs: every pattern taken from the log gives
// the entries that a plain byte-by-byte look at each entry's text gives,
// with windows small enough to put their edges everywhere.
#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "index/entry_search.h"
#include "index/log_scanner.h"
#include "index/scan_test_support.h"
#include "platform/ascii_case.h"
#include "tools/loggen/log_generator.h"

namespace zev {
namespace {

struct Generated {
  std::string bytes;
  std::vector<loggen::ManifestEntry> entries;
};

Generated generate(const loggen::Options& options) {
  Generated out;
  loggen::generate_log(
      options, [&](std::string_view piece) { out.bytes.append(piece); },
      [&](const loggen::ManifestEntry& entry) { out.entries.push_back(entry); });
  return out;
}

// The slow answer: each entry's text looked at from its first byte.
std::vector<uint32_t> expected_entries(const std::string& log, const std::vector<uint32_t>& starts,
                                       const std::vector<uint64_t>& ends, const std::vector<TextFinder>& finders) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < starts.size(); ++i) {
    std::string_view text(log.data() + starts[i], ends[i] - starts[i]);
    bool all = true;
    for (const TextFinder& f : finders) all = all && text_contains(text, f);
    if (all) out.push_back(starts[i]);
  }
  return out;
}

// A pattern cut out of the log at a random place: 1 to 9 bytes without a
// control byte, some of its letters in the other case.
std::string pattern_at(const std::string& log, std::mt19937& rng) {
  for (;;) {
    size_t at = rng() % log.size();
    size_t n = 1 + rng() % 9;
    std::string p = log.substr(at, n);
    if (std::any_of(p.begin(), p.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) continue;
    for (char& c : p) {
      if (rng() % 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c = static_cast<char>(c ^ 0x20);
    }
    return p;
  }
}

class GeneratedSearchTest : public testing::InTempDir {};

TEST_F(GeneratedSearchTest, FindsWhatALookAtEveryEntryFinds) {
  for (uint64_t seed : {1u, 2u}) {
    loggen::Options options;
    options.seed = seed;
    options.entries = 300;
    options.mail_fraction = 0.2;
    options.adversarial = seed == 2;
    Generated log = generate(options);
    testing::write_file("log.txt", log.bytes);
    ListBounds bounds;
    EntryExtentFile extents;
    ASSERT_TRUE(extents.create());
    ASSERT_EQ(scan_log("log.txt", 23, bounds, nullptr, default_chunk_plan(), nullptr, &extents),
              ScanOutcome::complete);
    ASSERT_TRUE(extents.finish());
    // The reference reads every entry again to find where its text ends.
    std::vector<uint32_t> starts;
    for (const IndexRecord& r : testing::read_index()) starts.push_back(r.offset);
    std::vector<uint64_t> ends;
    TextReader text;
    ASSERT_TRUE(text.open("log.txt"));
    for (size_t i = 0; i < starts.size(); ++i) {
      uint64_t next = i + 1 < starts.size() ? starts[i + 1] : log.bytes.size();
      ends.push_back(std::min(entry_text_end(text, starts[i]), next));
    }

    std::mt19937 rng(static_cast<unsigned>(seed));
    size_t found = 0;
    for (int round = 0; round < 150; ++round) {
      std::vector<TextFinder> finders{TextFinder(pattern_at(log.bytes, rng))};
      if (round % 5 == 0) finders.emplace_back(pattern_at(log.bytes, rng));
      std::vector<uint32_t> want = expected_entries(log.bytes, starts, ends, finders);
      found += want.size();
      for (LogWindowSizes sizes : {LogWindowSizes{}, LogWindowSizes{64, 16}, LogWindowSizes{300, 7}}) {
        EntryExtentFile::Reader reader(extents);
        MatchSet matched;
        ASSERT_EQ(find_text_entries("log.txt", reader, finders, matched, sizes), SearchOutcome::done);
        std::vector<uint32_t> got;
        for (uint32_t i = matched.first_from(0); i != kNoMatch; i = matched.next_after(i)) got.push_back(starts[i]);
        ASSERT_EQ(got, want) << "seed " << seed << " round " << round << " window " << sizes.window;
      }
    }
    EXPECT_GT(found, 1000u);  // the patterns are mostly found, often in many entries
  }
}

// A size in bytes gives no counted body: its body is text between entries,
// as the viewer shows none of it. An 80-byte last line leaves its line end
// unread, which no pattern can hold.
TEST_F(GeneratedSearchTest, AnEntrysTextEndsWhereItsBodyEnds) {
  loggen::Options options;
  options.entries = 400;
  options.mail_fraction = 0.2;
  Generated log = generate(options);
  testing::write_file("log.txt", log.bytes);
  TextReader text;
  ASSERT_TRUE(text.open("log.txt"));
  int bodies = 0;
  for (const loggen::ManifestEntry& e : log.entries) {
    if (!e.known || e.body_end < 0 || e.kind == "bytes") continue;
    ++bodies;
    uint64_t end = entry_text_end(text, e.offset);
    if (end + 2 == static_cast<uint64_t>(e.body_end) && log.bytes.substr(end, 2) == "\r\n") continue;
    EXPECT_EQ(end, static_cast<uint64_t>(e.body_end)) << e.kind << " at " << e.offset;
  }
  EXPECT_GT(bodies, 300);
}

// --grep without threads: the records matched on the text pass's thread as
// the scan writes them are the search's matches, in order, on a log with
// far more entries than wait in either queue.
TEST_F(GeneratedSearchTest, RecordsMatchedAsTheScanWritesThemAreTheSearchsMatches) {
  loggen::Options options;
  options.seed = 5;
  options.entries = 60000;
  options.profile = loggen::Profile::small;
  options.mail_fraction = 0.2;
  testing::write_file("log.txt", generate(options).bytes);
  size_t found = 0;
  for (const char* typed : {"inbox", "c:inbox re", "a:a body", "no such text at all"}) {
    SCOPED_TRACE(typed);
    SearchPattern pattern;
    ASSERT_EQ(parse_search_pattern(typed, pattern), PatternError::none);
    const std::vector<TextFinder> finders = scan_order_finders(pattern);
    std::vector<uint32_t> streamed_offsets;
    StreamedMatches streamed(pattern, [&](const unsigned char* raw) {
      IndexRecord r;
      decode_record(raw, r);
      streamed_offsets.push_back(r.offset);
    });
    ExtentQueue queue;
    MatchSet text;
    SearchOutcome searched = SearchOutcome::done;
    std::thread pass([&] {
      searched = find_text_entries("log.txt", queue, finders, text, {},
                                   [&](uint32_t first, std::span<const EntryExtent> block) {
                                     return streamed.take(text, first, block);
                                   });
    });
    ListBounds bounds;
    ASSERT_EQ(scan_log("log.txt", 23, bounds, nullptr, default_chunk_plan(), &streamed, &queue), ScanOutcome::complete);
    queue.close();
    streamed.close();
    pass.join();
    ASSERT_EQ(searched, SearchOutcome::done);

    EntryExtentFile extents;
    ASSERT_TRUE(extents.create());
    ASSERT_EQ(scan_log("log.txt", 23, bounds, nullptr, default_chunk_plan(), nullptr, &extents), ScanOutcome::complete);
    ASSERT_TRUE(extents.finish());
    EntrySearch search("log.txt", kIndexFileName, &extents);
    MatchSet want;
    ASSERT_EQ(search.search(pattern, want), SearchOutcome::done);
    const std::vector<IndexRecord> records = testing::read_index();
    std::vector<uint32_t> want_offsets;
    for (uint32_t i = want.first_from(0); i != kNoMatch; i = want.next_after(i)) want_offsets.push_back(records[i].offset);
    EXPECT_EQ(streamed.count(), want.count());
    EXPECT_EQ(streamed_offsets, want_offsets);
    found += want_offsets.size();
  }
  EXPECT_GT(found, 10000u);  // the patterns match thousands of entries
}

}  // namespace
}  // namespace zev
