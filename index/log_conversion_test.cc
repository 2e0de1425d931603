/*
 * Checks the Shift-JIS copy through real files: the fixture writes a log into a temporary
 * directory, converts it and reads the copy back. One test sends a generated log through several
 * pieces and follows the listener's events, one compares short logs with their expected bytes and
 * replacement counts, and one provokes a failure on each side.
 */
#include "index/log_conversion.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/charset_conversion.h"
#include "platform/cp932_for_test.h"
#include "platform/temp_dir_for_test.h"
#include "tools/loggen/log_generator.h"

namespace zev {
namespace {

using testing::to_cp932;

// Keeps the calls as text in the order they came, so a test can check both order and positions.
struct Heard : ScanListener {
  void scan_started(uint64_t size) override { events.push_back("started " + std::to_string(size)); }
  void scan_reached(uint64_t position) override { events.push_back("reached " + std::to_string(position)); }
  void scan_finished() override { events.push_back("finished"); }
  std::vector<std::string> events;
};

class LogCopy : public ::testing::Test {
 protected:
  LogCopyResult copy(const std::string& log, LogCharset charset, ScanListener* listener = nullptr) {
    testing::write_file(dir_.file("log"), log);
    // A test may call this more than once; each copy starts without the file of the one before.
    std::remove(dir_.file("copy").c_str());
    BinaryFile out;
    EXPECT_TRUE(out.open(dir_.file("copy"), OpenMode::create_private));
    return copy_log_as_shift_jis(dir_.file("log"), charset, out, listener);
  }
  std::string copied() { return testing::read_file(dir_.file("copy")); }

  testing::TempDir dir_;
};

// A generator's log converted to UTF-8 comes back byte for byte, also
// through pieces that cut characters.
TEST_F(LogCopy, GeneratedLogComesBackByteForByte) {
  loggen::Options options;
  options.entries = 3000;  // beyond one read piece
  std::string original;
  loggen::generate_log(options, [&](std::string_view piece) { original.append(piece); }, nullptr);
  // The mark is put in front by hand, so equality with original below also shows that it was
  // dropped.
  const std::string utf8 = "\xef\xbb\xbf" + convert_text(SourceCharset::cp932, original).text;
  ASSERT_GT(utf8.size(), size_t{1} << 20);
  Heard heard;
  LogCopyResult result = copy(utf8, LogCharset::utf8, &heard);
  EXPECT_EQ(result.outcome, LogCopyOutcome::copied);
  EXPECT_EQ(result.replaced, 0u);
  // Compared inside EXPECT_TRUE so that a mismatch does not print both logs.
  EXPECT_TRUE(copied() == original);
  ASSERT_GE(heard.events.size(), 3u);
  EXPECT_EQ(heard.events.front(), "started " + std::to_string(utf8.size()));
  // Positions count the log's own bytes, mark included: the first report follows the first full
  // piece, at 1,048,576.
  EXPECT_EQ(heard.events[1], "reached " + std::to_string(size_t{1} << 20));
  EXPECT_EQ(heard.events.back(), "finished");
}

TEST_F(LogCopy, LineEndsStayAndWhatShiftJisLacksIsCounted) {
  struct Case {
    LogCharset charset;
    std::string log;
    std::string expected;
    size_t replaced;
  };
  // In the first log 😀 and ☃ each become 〓, giving 2, while \n and \r\n stay as they are. In the
  // second the three bytes from \x8f are one character, so they count once.
  const Case cases[] = {
      {LogCharset::utf8, "件名\nあ😀\r\n☃ ok\n", to_cp932("件名\nあ〓\r\n〓 ok\n"), 2},
      {LogCharset::euc_jp, "\xb7\xef\xcc\xbe\n\x8f\xb0\xa1\n", to_cp932("件名\n〓\n"), 1},
  };
  for (const Case& c : cases) {
    LogCopyResult result = copy(c.log, c.charset);
    EXPECT_EQ(result.outcome, LogCopyOutcome::copied);
    EXPECT_EQ(copied(), c.expected);
    EXPECT_EQ(result.replaced, c.replaced);
  }
}

// The missing log must still leave out closed, and the same object is then opened again. /dev/full
// opens but refuses the data written to it, so the failure lands on the copy's side.
TEST_F(LogCopy, FailuresAreReported) {
  BinaryFile out;
  ASSERT_TRUE(out.open(dir_.file("copy"), OpenMode::create_private));
  EXPECT_EQ(copy_log_as_shift_jis(dir_.file("missing"), LogCharset::utf8, out).outcome, LogCopyOutcome::log_unread);
  EXPECT_FALSE(out.is_open());
  ASSERT_TRUE(out.open("/dev/full", OpenMode::create));
  testing::write_file(dir_.file("log"), "あ\n");
  EXPECT_EQ(copy_log_as_shift_jis(dir_.file("log"), LogCharset::utf8, out).outcome, LogCopyOutcome::copy_unwritten);
}

}  // namespace
}  // namespace zev
