// The scanner against logs of the generator, whose manifest says what the
// index must hold for every well-formed entry, and which mixes in malformed
// and hostile entries on request.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "index/log_scanner.h"
#include "index/scan_test_support.h"
#include "tools/loggen/log_generator.h"

namespace zev {
namespace {

// One generated log with its manifest: an entry's offset counts from the start of bytes, and
// entries stand in the order in which the scan meets them.
struct Generated {
  std::string bytes;
  std::vector<loggen::ManifestEntry> entries;
};

Generated generate(loggen::Options options) {
  Generated out;
  loggen::generate_log(
      options, [&](std::string_view piece) { out.bytes.append(piece); },
      [&](const loggen::ManifestEntry& entry) { out.entries.push_back(entry); });
  return out;
}

class GeneratedLogTest : public testing::InTempDir {
 protected:
  // Each call replaces log.txt and the index of the call before. A wrong outcome is recorded but
  // does not end the test, so the records are still read back. The bounds change only when the
  // outcome is complete.
  std::vector<IndexRecord> scan(const Generated& log, ScanOutcome expected = ScanOutcome::complete) {
    testing::write_file("log.txt", log.bytes);
    EXPECT_EQ(scan_log("log.txt", 23, bounds), expected);
    return testing::read_index();
  }
  ListBounds bounds;
};

TEST_F(GeneratedLogTest, EveryWellFormedEntryGetsTheRecordTheManifestGives) {
  for (loggen::Profile profile : {loggen::Profile::realistic, loggen::Profile::small}) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      loggen::Options options;
      options.seed = seed;
      options.entries = 600;
      options.mail_fraction = 0.2;
      options.profile = profile;
      Generated log = generate(options);
      std::vector<IndexRecord> records = scan(log);
      // Fatal, since the loop below uses one index for both lists.
      ASSERT_EQ(records.size(), log.entries.size()) << "seed " << seed;
      EXPECT_EQ(bounds.last_index, records.size() - 1);
      for (size_t i = 0; i < records.size(); ++i) {
        const loggen::ManifestEntry& e = log.entries[i];
        SCOPED_TRACE("seed " + std::to_string(seed) + " entry " + std::to_string(i) + " " + e.kind);
        ASSERT_TRUE(e.known);
        EXPECT_EQ(records[i].offset, e.offset);
        // The record keeps only the low 16 bits, as a signed value: 40000 in the manifest is
        // -25536 in the record. The line count below is cut the same way.
        EXPECT_EQ(records[i].number, static_cast<int16_t>(e.number & 0xFFFF));
        EXPECT_EQ(records[i].lines, static_cast<int16_t>(e.lines & 0xFFFF));
        // Comparing the two truths checks both directions: mail must be filed under inbox, and an
        // article must not be.
        EXPECT_EQ(testing::text(records[i].conference) == "inbox", e.kind.starts_with("mail"));
      }
    }
  }
}

TEST_F(GeneratedLogTest, HostileLogsLeaveWholeOrderedRecords) {
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    loggen::Options options;
    options.seed = seed;
    options.entries = 400;
    options.adversarial = true;
    Generated log = generate(options);
    std::vector<IndexRecord> records = scan(log);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // With no records, size() - 1 below would wrap around to the largest size_t.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(bounds.last_index, records.size() - 1);
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].seq, static_cast<int16_t>(i));
      EXPECT_EQ(records[i].depth, -1);
      EXPECT_LT(records[i].offset, log.bytes.size());
      // Strictly greater, so no two records may share an offset; the first has none before it.
      if (i > 0) {
        EXPECT_GT(records[i].offset, records[i - 1].offset);
      }
      // A length equal to the field's width would mean that it holds no NUL.
      EXPECT_LT(text_field_length(records[i].subject, sizeof records[i].subject), sizeof records[i].subject);
    }
  }
}

}  // namespace
}  // namespace zev
