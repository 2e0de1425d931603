/*
 * Compares the exact bytes sent to a scripted console, first for the progress line alone and then
 * for a whole scan that decides by itself whether to show the percentage.
 */
#include "index/scan_progress.h"

#include <string>

#include <gtest/gtest.h>

#include "index/log_scanner.h"
#include "index/scan_test_support.h"
#include "platform/scripted_console.h"
#include "platform/sjis_texts.h"

namespace zev {
namespace {

const std::string kScanning(sjis::kScanning);

TEST(ScanProgress, WithoutPercentTheLineIsPrintedOnce) {
  ScriptedConsole console;
  ScanProgress progress(console, 1000, false);
  progress.begin();
  progress.update(500);
  progress.finish();
  EXPECT_EQ(console.output, kScanning + "\n");
}

TEST(ScanProgress, PercentIsErasedWhenTheScanEnds) {
  ScriptedConsole console;
  // Of 1 GiB, the 1 MiB reached below is 104857600 / 1073741824, still 0 percent, the figure
  // already on screen.
  ScanProgress progress(console, uint64_t{1} << 30, true);
  progress.begin();
  EXPECT_EQ(console.take_output(), kScanning + " 0%");
  progress.update(uint64_t{1} << 20);  // too soon after the first drawing: nothing
  EXPECT_EQ(console.take_output(), "");
  progress.finish();
  // On the terminal only the message is left on its line.
  EXPECT_EQ(console.output, "\r" + kScanning + "\x1b[K\n");
}

class ScanProgressInScan : public testing::InTempDir {};

TEST_F(ScanProgressInScan, ShownOnlyOnATerminalForLargeLogs) {
  std::string log = "=== <1> c, i(h) , 0" + std::string(sjis::kLinesMark) + "\n---\n";
  testing::write_file("log.txt", log);
  struct Case {
    bool terminal;
    uint64_t from_size;
    bool percent;
  };
  // The third case sets the threshold to exactly the log's size and expects no percentage, so a
  // log must be larger than from_size.
  for (const Case& c : {Case{true, 0, true}, Case{false, 0, false}, Case{true, log.size(), false}}) {
    ScriptedConsole console;
    ListBounds bounds;
    ScanOptions options{c.terminal, c.from_size};
    ASSERT_EQ(run_log_scan("log.txt", 23, options, bounds, console), ScanOutcome::complete);
    // The log is far shorter than the 1 MiB between checks, so 0% is the only figure drawn before
    // the line is cleaned.
    EXPECT_EQ(console.output, c.percent ? kScanning + " 0%\r" + kScanning + "\x1b[K\n" : kScanning + "\n");
  }
}

}  // namespace
}  // namespace zev
