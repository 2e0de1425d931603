#include "index/entry_search.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "index/log_scanner.h"
#include "index/scan_test_support.h"
#include "platform/cp932_for_test.h"

namespace zev {
namespace {

using testing::to_cp932;

// Four entries with stray text between them. Entry 1's body is 3 display
// lines: its last one is the first 80 bytes of a longer line, whose rest
// is stray text.
std::string fixture_log() {
  std::string a78(78, 'a');
  return testing::crlf(to_cp932(
      "ASAHI-NET> read fj.rec.travel menu\n"
      "=== <1> fj.rec.travel, ABC01234(Taro) 96/10/28 00:43, 3行\n"
      "標題: 京都の旅\n"
      "---\n"
      "ユニーク語 in Kyoto\n"
      "xアBD and ヂ\n" +
      a78 + "TAILWORD\n"
      "ASAHI-NET> stray menu\n"
      "=== <2> pc.hard, XYZ00001(はなこ) 96/10/28 01:00, 1行\n"
      " -> <1>\n"
      "標題: Re: 京都の旅\n"
      "---\n"
      "second body 語\n"
      "=== <3> pc.hard, DEL00001(消す人) 96/10/28 02:00, 5行\n"
      "※著者が消去しました\n"
      "after the deletion\n"
      "=== <4> inbox, 95/01/02 12:34  MAILER01(郵便)  1行\n"
      "標題: お知らせ\n"
      "---\n"
      "mail body\n"
      "ASAHI-NET> bye\n"));
}

class EntrySearchTest : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    testing::write_file("log.txt", fixture_log());
    ListBounds bounds;
    ASSERT_TRUE(extents.create());
    ASSERT_EQ(scan_log("log.txt", 23, bounds, nullptr, default_chunk_plan(), nullptr, &extents),
              ScanOutcome::complete);
    ASSERT_TRUE(extents.finish());
    ASSERT_EQ(testing::read_index().size(), 4u);
  }

  // The numbers of the entries that match pattern (UTF-8), in list order.
  std::vector<int> matches(const std::string& pattern) {
    SearchPattern p;
    EXPECT_EQ(parse_search_pattern(to_cp932(pattern), p), PatternError::none) << pattern;
    MatchSet set;
    EXPECT_EQ(search.search(p, set), SearchOutcome::done);
    std::vector<IndexRecord> records = testing::read_index();
    std::vector<int> numbers;
    for (uint32_t i = set.first_from(0); i != kNoMatch; i = set.next_after(i)) numbers.push_back(records[i].number);
    return numbers;
  }

  EntryExtentFile extents;
  EntrySearch search{"log.txt", kIndexFileName, &extents};
};

TEST_F(EntrySearchTest, PatternsMatchAnEntrysOwnTextOnly) {
  struct Case {
    const char* pattern;
    std::vector<int> numbers;
  } cases[] = {
      {"ユニーク語", {1}},                       // a word in one body only
      {"京都の旅", {1, 2}},                      // in subjects
      {"ABC01234", {1}},                         // in the header line
      {"96/10/28 01:00", {2}},                   // two terms, both in entry 2's header line
      {"01:00", {2}},
      {"->", {2}},                               // the reply line is a header line
      {"menu", {}},                              // stray text between entries
      {"ASAHI-NET", {}},
      {"TAILWORD", {}},                          // runs over the end of entry 1
      {"ILWORD", {}},                            // after its end
      {"aaaTA", {1}},                            // the last bytes of its text
      {"ABD", {}},                               // "アBD" holds it as bytes: the trail byte of ア is no "A"
      {"abd", {}},
      {"BD and", {1}},
      {"kyoto", {1}},                            // ASCII case
      {"KYOTO IN", {1}},
      {"ア", {1}},
      {"消去しました", {3}},                     // a deleted entry's status line
      {"after the deletion", {}},                // stray text after it
      {"mail body", {4}},
      {"bye", {}},
      {"語", {1, 2}},
      {"c:PC.HARD", {2, 3}},                     // field forms
      {"c:pc", {}},                              // the conference is equal, not containing
      {"a:taro", {1}},
      {"a:XYZ0", {2}},                           // the author ID
      {"a:はな", {2}},
      {"s:Re:", {2}},
      {"s:お知らせ", {4}},
      {"c:inbox", {4}},
      {"c:pc.hard 語", {2}},                     // combinations
      {"c:fj.rec.travel s:Re", {}},
      {"ユニーク語 Kyoto", {1}},
      {"ユニーク語 second", {}},                 // two terms in two entries
      {"s:京都 a:はなこ body", {2}},
  };
  for (const Case& c : cases) EXPECT_EQ(matches(c.pattern), c.numbers) << c.pattern;
}

TEST_F(EntrySearchTest, RecordsInAnotherOrderMatchTheSame) {
  // The list in reverse order, as threads may order it: the entries found
  // are the same, at their new list positions.
  std::vector<IndexRecord> records = testing::read_index();
  BinaryFile index;
  ASSERT_TRUE(index.open(kIndexFileName, OpenMode::create));
  for (size_t i = records.size(); i > 0; --i) ASSERT_TRUE(append_record(index, records[i - 1]));
  ASSERT_TRUE(index.close());
  EntrySearch fresh("log.txt", kIndexFileName, &extents);
  SearchPattern p;
  ASSERT_EQ(parse_search_pattern(to_cp932("語"), p), PatternError::none);
  MatchSet set;
  ASSERT_EQ(fresh.search(p, set), SearchOutcome::done);
  EXPECT_EQ(set.count(), 2u);
  EXPECT_TRUE(set.contains(2));  // entry 2
  EXPECT_TRUE(set.contains(3));  // entry 1
  // Said to be in log order, it is found not to be: no answer rather than a wrong one.
  EntrySearch told_wrong("log.txt", kIndexFileName, &extents, true);
  EXPECT_EQ(told_wrong.search(p, set), SearchOutcome::index_unreadable);
}

// A list in log order is searched by the records the text matched alone,
// with the same answers.
TEST_F(EntrySearchTest, AListInLogOrderGivesTheSameAnswers) {
  EntrySearch in_order("log.txt", kIndexFileName, &extents, true);
  for (const char* pattern : {"語", "Kyoto", "c:pc.hard 語", "a:taro", "menu", "s:Re: body"}) {
    SearchPattern p;
    ASSERT_EQ(parse_search_pattern(to_cp932(pattern), p), PatternError::none);
    MatchSet want;
    MatchSet got;
    ASSERT_EQ(search.search(p, want), SearchOutcome::done);
    ASSERT_EQ(in_order.search(p, got), SearchOutcome::done);
    ASSERT_EQ(got.count(), want.count()) << pattern;
    for (uint32_t i = want.first_from(0); i != kNoMatch; i = want.next_after(i)) EXPECT_TRUE(got.contains(i)) << pattern;
  }
}

// A log rotated or truncated while ZEV runs: the search says so instead of
// reading past the log's new end or answering from half of it.
TEST_F(EntrySearchTest, ALogCutShortSinceTheScanIsReportedNotSearched) {
  std::vector<IndexRecord> records = testing::read_index();
  ASSERT_TRUE(search.prepare());
  SearchPattern p;
  ASSERT_EQ(parse_search_pattern(to_cp932("語"), p), PatternError::none);
  MatchSet set;
  for (uint64_t size : {uint64_t{records[2].offset}, uint64_t{0}}) {
    ASSERT_EQ(::truncate("log.txt", static_cast<off_t>(size)), 0);
    EXPECT_EQ(search.search(p, set), SearchOutcome::log_shortened) << size;
  }
  std::filesystem::remove("log.txt");
  EXPECT_EQ(search.search(p, set), SearchOutcome::log_not_found);
  std::filesystem::remove(kIndexFileName);
  EntrySearch fresh("log.txt", kIndexFileName, &extents);
  EXPECT_EQ(fresh.search(p, set), SearchOutcome::index_unreadable);
}

// Without the extents of a finished scan the text cannot be searched; the
// fields still can.
TEST_F(EntrySearchTest, WithoutTheScansExtentsOnlyFieldsAreSearched) {
  EntryExtentFile unfinished;
  ASSERT_TRUE(unfinished.create());
  auto check = [](EntrySearch& without) {
    EXPECT_FALSE(without.prepare());
    SearchPattern p;
    MatchSet set;
    ASSERT_EQ(parse_search_pattern("Kyoto", p), PatternError::none);
    EXPECT_EQ(without.search(p, set), SearchOutcome::index_unreadable);
    ASSERT_EQ(parse_search_pattern("c:pc.hard", p), PatternError::none);
    ASSERT_EQ(without.search(p, set), SearchOutcome::done);
    EXPECT_EQ(set.count(), 2u);
  };
  EntrySearch none("log.txt", kIndexFileName, nullptr);
  check(none);
  EntrySearch half("log.txt", kIndexFileName, &unfinished);
  check(half);
}

// The matching records reach the caller in list order as the pass finds them.
TEST_F(EntrySearchTest, EachMatchingRecordIsHandedOnInListOrder) {
  SearchPattern p;
  ASSERT_EQ(parse_search_pattern(to_cp932("語"), p), PatternError::none);
  MatchSet set;
  std::vector<int> numbers;
  ASSERT_EQ(search.search(p, set,
                          [&](const unsigned char* raw) {
                            IndexRecord r;
                            decode_record(raw, r);
                            numbers.push_back(r.number);
                          }),
            SearchOutcome::done);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
}

TEST_F(EntrySearchTest, EntryTextEndsWhereTheScanLeavesTheEntry) {
  const std::string log = fixture_log();
  std::vector<IndexRecord> records = testing::read_index();
  TextReader text;
  ASSERT_TRUE(text.open("log.txt"));
  auto end_of = [&](size_t i) { return static_cast<size_t>(entry_text_end(text, records[i].offset)); };
  EXPECT_EQ(log.substr(end_of(0), 8), "ILWORD\r\n");
  EXPECT_EQ(log.substr(end_of(1)), log.substr(records[2].offset));
  EXPECT_EQ(log.substr(end_of(2), 9), "after the");
  EXPECT_EQ(log.substr(end_of(3)), "ASAHI-NET> bye\r\n");
  EXPECT_EQ(entry_text_end(text, 5), 5u);  // no entry begins there
}

}  // namespace
}  // namespace zev
