/*
 * Checks the order and the depths that the builder gives to small hand-made logs. Each log goes
 * through ThreadOrderTest::thread, which threads one copy with the builder and one with the
 * reference, wants the two files equal byte for byte and returns the result as text. Where that
 * text cannot show enough, as with duplicates or the bytes of a record, a test reads the threaded
 * file again from the fixture's directory.
 */
#include "thread/thread_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "index/index_file.h"
#include "thread/reference_threads_for_test.h"
#include "thread/test_index_for_test.h"

namespace zev {
namespace {

struct OrderCase {
  const char* name;
  std::vector<TestEntry> entries;  // in log order
  const char* expected;            // describe_index of the threaded file
};

const std::vector<OrderCase>& order_cases() {
  // Sorting by number comes first, and a reply is placed under a record that sorts before it: 3
  // replying to 4 stays at depth 0. In the last case the second 5 goes under the first at depth 1,
  // and 6 then goes under that second 5 at depth 2.
  static const std::vector<OrderCase> cases = {
      {"no replies: number order, all depth 0", {{"A", 3, 0}, {"A", 1, 0}, {"A", 2, 0}}, "A 1(0) A 2(0) A 3(0)"},
      {"interleaved conferences: A's first, then B's",
       {{"A", 1, 0}, {"B", 1, 0}, {"A", 2, 1}, {"B", 2, 1}},
       "A 1(0) A 2(1) B 1(0) B 2(1)"},
      {"names that differ only in ASCII case are one group",
       {{"Comp", 2, 1}, {"x", 5, 0}, {"COMP", 1, 0}, {"comp", 3, 0}},
       "COMP 1(0) Comp 2(1) comp 3(0) x 5(0)"},
      {"double-byte letters are not folded",
       {{"\x82\x60", 1, 0}, {"\x82\x81", 2, 1}},
       "\x82\x60 1(0) \x82\x81 2(0)"},
      {"a reply to a missing article begins a thread in number order",
       {{"A", 8, 0}, {"A", 7, 6}, {"A", 5, 0}},
       "A 5(0) A 7(0) A 8(0)"},
      {"a reply to a higher number begins a thread of its own",
       {{"A", 3, 4}, {"A", 4, 0}},
       "A 3(0) A 4(0)"},
      {"number 0 takes the later records that reply to 0",
       {{"A", 2, 0}, {"A", 0, 0}, {"A", 1, 0}},
       "A 0(0) A 1(1) A 2(1)"},
      {"reply_to 0 without a record numbered 0 is no reply", {{"A", 2, 0}, {"A", 1, 0}}, "A 1(0) A 2(0)"},
      {"numbers above 32767 sort after 32767",
       {{"A", 40000, 0}, {"A", 65535, 0}, {"A", 100, 0}, {"A", 32767, 0}, {"A", 50000, 40000}},
       "A 100(0) A 32767(0) A 40000(0) A 50000(1) A 65535(0)"},
      {"a mail group comes out in number order",
       {{"inbox", 3, 0}, {"inbox", 1, 0}, {"inbox", 2, 0}},
       "inbox 1(0) inbox 2(0) inbox 3(0)"},
      {"replies to one entry in number order, each followed by its own",
       {{"A", 1, 0}, {"A", 4, 1}, {"A", 2, 1}, {"A", 3, 2}, {"A", 5, 4}},
       "A 1(0) A 2(1) A 3(2) A 4(1) A 5(2)"},
      {"a duplicate number that replies to itself takes the later replies",
       {{"A", 5, 0}, {"A", 5, 5}, {"A", 6, 5}},
       "A 5(0) A 5(1) A 6(2)"},
  };
  return cases;
}

class ThreadOrderTest : public ::testing::Test {
 protected:
  // Threads entries with the builder and with the reference; both must agree.
  std::string thread(const std::vector<TestEntry>& entries) {
    // Threading replaces its input, so the reference and the builder each get a copy of their own
    // written from the same entries.
    write_test_index(dir_.file("ref.idx"), entries);
    // With the default tables a group may hold at most 299 records, as one of the 300 slots is the
    // end marker; larger cases would fail here.
    EXPECT_TRUE(reference_thread_index(dir_.file("ref.idx"), dir_.file("ref-tree.idx")));
    write_test_index(dir_.file("zev_temp.idx"), entries);
    EXPECT_TRUE(thread_index_file(dir_.file("zev_temp.idx"), dir_.file("tree.idx")));
    // The builder only derives its new file's name from this one, so nothing may appear under the
    // bare name.
    EXPECT_FALSE(file_exists(dir_.file("tree.idx")));
    EXPECT_EQ(read_file(dir_.file("zev_temp.idx")), read_file(dir_.file("ref.idx")));
    return describe_index(dir_.file("zev_temp.idx"));
  }

  TempDir dir_;
};

TEST_F(ThreadOrderTest, ExamplesComeOutInThreadOrder) {
  for (const OrderCase& c : order_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(thread(c.entries), c.expected);
  }
}

TEST_F(ThreadOrderTest, TenToThirteenInEveryLogOrder) {
  std::vector<TestEntry> entries = {{"A", 10, 0}, {"A", 11, 10}, {"A", 12, 10}, {"A", 13, 11}};
  // next_permutation visits all 24 orders only when it starts from the sorted one, under the same
  // comparison as in the loop.
  std::sort(entries.begin(), entries.end(), [](const TestEntry& a, const TestEntry& b) { return a.number < b.number; });
  do {
    // 13 answers 11 and so comes before 12, though its number is higher.
    EXPECT_EQ(thread(entries), "A 10(0) A 11(1) A 13(2) A 12(1)");
  } while (std::next_permutation(entries.begin(), entries.end(), [](const TestEntry& a, const TestEntry& b) {
    return a.number < b.number;
  }));
}

TEST_F(ThreadOrderTest, DuplicatesKeepLogOrderAndRepliesGoUnderTheFirstCopy) {
  thread({{"A", 10, 0}, {"A", 11, 10}, {"A", 10, 0}, {"A", 12, 10}});
  std::vector<uint32_t> positions;
  std::string depths;
  for (const IndexRecord& r : read_test_index(dir_.file("zev_temp.idx"))) {
    // The offset holds the log position, which tells the two records numbered 10 apart; the text
    // from thread would show them alike.
    positions.push_back(r.offset);
    depths += std::to_string(r.depth);
  }
  // The first 10 is followed by its replies 11 and 12 (positions 1 and 3); the second 10, at
  // position 2, comes last at depth 0.
  EXPECT_EQ(positions, (std::vector<uint32_t>{0, 1, 3, 2}));
  EXPECT_EQ(depths, "0110");
}

TEST_F(ThreadOrderTest, RecordsChangeOnlyInTheirDepth) {
  const std::vector<TestEntry> entries = {{"A", 2, 1}, {"B", 9, 0}, {"a", 1, 0}, {"A", 3, 2}};
  thread(entries);
  const std::vector<IndexRecord> out = read_test_index(dir_.file("zev_temp.idx"));
  // Must stop the test on a mismatch, since the loop indexes depths by the position in the output.
  ASSERT_EQ(out.size(), entries.size());
  const std::vector<int16_t> depths = {0, 1, 2, 0};
  for (size_t k = 0; k < out.size(); ++k) {
    // The offset leads back to the entry the record was made from. The output has offsets 2, 0, 3,
    // 1, so the first record is rebuilt from {"a", 1, 0}.
    IndexRecord expected = make_test_record(entries[out[k].offset], out[k].offset);
    expected.depth = depths[k];
    unsigned char want[kRecordSize], got[kRecordSize];
    // Comparing the encoded form also covers the bytes after each NUL, which a comparison of texts
    // would miss.
    encode_record(expected, want);
    encode_record(out[k], got);
    EXPECT_EQ(0, std::memcmp(want, got, kRecordSize)) << "record " << k;
  }
}

TEST_F(ThreadOrderTest, EmptyIndexStaysEmpty) {
  EXPECT_EQ(thread({}), "");
  // A missing file would also be described as "", so its existence is checked apart.
  EXPECT_TRUE(file_exists(dir_.file("zev_temp.idx")));
}

}  // namespace
}  // namespace zev
