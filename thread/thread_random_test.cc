// The builder against the plain reference on many generated indexes, within
// the reference's tables and beyond them with larger tables.
#include <gtest/gtest.h>

#include <random>

#include "thread/reference_threads_for_test.h"
#include "thread/test_index_for_test.h"
#include "thread/thread_builder.h"

namespace zev {
namespace {

// Random logs with the shapes that matter to the order: names that differ
// in case, duplicate and wrapping numbers, replies to missing, later and
// earlier numbers, to 0 with and without an article 0, and reply chains.
class LogMaker {
 public:
  explicit LogMaker(uint32_t seed) : random_(seed) {}

  std::vector<TestEntry> make(size_t count, size_t max_depth) {
    const std::vector<std::string> names = pick_names();
    const int numbering = pick(0, 2);
    std::vector<TestEntry> entries;
    std::vector<size_t> depth;  // how deep each entry was meant to stand
    std::vector<uint16_t> next_number(names.size());
    for (uint16_t& n : next_number) n = static_cast<uint16_t>(pick(0, 65535));
    while (entries.size() < count) {
      const size_t conf = static_cast<size_t>(pick(0, static_cast<int>(names.size()) - 1));
      TestEntry e;
      e.conference = case_variant(names[conf]);
      e.number = numbering == 0   ? static_cast<uint16_t>(pick(0, 12))
                 : numbering == 1 ? static_cast<uint16_t>(pick(0, 65535))
                                  : next_number[conf]++;
      size_t d = 0;
      const int kind = pick(0, 9);
      if (kind < 5 && !entries.empty()) {
        const size_t parent = static_cast<size_t>(pick(0, static_cast<int>(entries.size()) - 1));
        if (depth[parent] < max_depth) {
          e.reply_to = entries[parent].number;
          d = depth[parent] + 1;
          if (pick(0, 3) != 0) e.conference = case_variant(entries[parent].conference);
        }
      } else if (kind < 7) {
        e.reply_to = static_cast<uint16_t>(pick(0, 65535));  // mostly missing articles
      } else if (kind == 7) {
        e.reply_to = static_cast<uint16_t>(e.number + pick(1, 3));  // a later number
      }
      entries.push_back(e);
      depth.push_back(d);
    }
    return entries;
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  std::vector<std::string> pick_names() {
    static const std::vector<std::string> pool = {"inbox", "Comp.Lang", "fj.misc", "\x82\x60\x82\x61", "talk", "Z"};
    std::vector<std::string> names;
    const int n = pick(1, static_cast<int>(pool.size()));
    for (int i = 0; i < n; ++i) names.push_back(pool[static_cast<size_t>(i)]);
    return names;
  }

  std::string case_variant(std::string name) {
    for (char& c : name) {
      if (pick(0, 2) == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c = static_cast<char>(c ^ 0x20);
    }
    return name;
  }

  std::mt19937 random_;
};

// Threads entries with the builder (with the given copy plan) and the
// reference; returns false when the reference's tables cannot hold them.
bool same_as_reference(const std::vector<TestEntry>& entries, const ReferenceTables& tables, const CopyPlan& plan) {
  TempDir dir;
  write_test_index(dir.file("ref.idx"), entries);
  if (!reference_thread_index(dir.file("ref.idx"), dir.file("ref-tree.idx"), tables)) return false;
  write_test_index(dir.file("zev_temp.idx"), entries);
  EXPECT_TRUE(thread_index_file(dir.file("zev_temp.idx"), dir.file("tree.idx"), plan));
  EXPECT_EQ(read_file(dir.file("zev_temp.idx")), read_file(dir.file("ref.idx")));
  return true;
}

TEST(ThreadRandomTest, MatchesTheReferenceWithinItsTables) {
  int compared = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    LogMaker maker(seed);
    const auto entries = maker.make(static_cast<size_t>(maker.pick(1, 120)), 8);
    const CopyPlan plan{static_cast<uint32_t>(maker.pick(1, 40)), static_cast<unsigned>(maker.pick(1, 4))};
    if (same_as_reference(entries, ReferenceTables{}, plan)) ++compared;
  }
  // The maker stays inside the tables nearly always; a few deep walks may not.
  EXPECT_GT(compared, 270);
}

TEST(ThreadRandomTest, AGroupOf299AndChainsEightDeep) {
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    LogMaker maker(seed);
    std::vector<TestEntry> entries;
    for (uint16_t i = 0; i < 299; ++i) {
      entries.push_back({"big", static_cast<uint16_t>(maker.pick(0, 400)), static_cast<uint16_t>(maker.pick(0, 400))});
    }
    for (uint16_t i = 0; i < 9; ++i) entries.push_back({"chain", static_cast<uint16_t>(100 + i), static_cast<uint16_t>(99 + i)});
    for (uint16_t i = 0; i < 9; ++i) entries.push_back({"CHAIN", static_cast<uint16_t>(200 - i), static_cast<uint16_t>(201 - i)});
    EXPECT_TRUE(same_as_reference(entries, ReferenceTables{}, CopyPlan{}));
  }
}

TEST(ThreadRandomTest, BeyondTheTablesTheSameRulesGoOn) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    LogMaker maker(seed);
    const auto entries = maker.make(static_cast<size_t>(maker.pick(300, 1500)), 40);
    EXPECT_TRUE(same_as_reference(entries, ReferenceTables{1501, 1502}, CopyPlan{100, 3}));
  }
}

TEST(ThreadRandomTest, LongChainsGoAsDeepAsTheRecordsHold) {
  std::vector<TestEntry> entries;
  for (uint32_t i = 0; i < 40000; ++i) {
    entries.push_back({"deep", static_cast<uint16_t>(40000 - i), static_cast<uint16_t>(40000 - i - 1)});
  }
  TempDir dir;
  write_test_index(dir.file("zev_temp.idx"), entries);
  ASSERT_TRUE(thread_index_file(dir.file("zev_temp.idx"), dir.file("tree.idx")));
  const auto out = read_test_index(dir.file("zev_temp.idx"));
  ASSERT_EQ(out.size(), entries.size());
  for (uint32_t k = 0; k < out.size(); ++k) {
    ASSERT_EQ(static_cast<uint16_t>(out[k].number), k + 1);
    ASSERT_EQ(out[k].depth, static_cast<int16_t>(std::min<uint32_t>(k, 32767)));
  }
}

}  // namespace
}  // namespace zev
