/*
 * Checks the exact bytes ScanProgress sends to a scripted console, first by calling its methods
 * directly and then through a real scan_log run. The terminal flag, the log's size and the
 * threshold are varied to cover both forms of the line. No test waits between calls, and no figure
 * beyond the first 0% is expected.
 */
#include "app/scan_progress.h"

#include <string>

#include <gtest/gtest.h>

#include "index/scan_test_support.h"
#include "platform/scripted_console.h"
#include "platform/sjis_texts.h"

namespace zev {
namespace {

const std::string kScanning(sjis::kScanning);

TEST(ScanProgress, WithoutPercentTheLineIsPrintedOnce) {
  // Neither condition is enough alone: 1000 is not above the threshold of 1000, and 5000 is above
  // it but off a terminal.
  for (bool terminal : {false, true}) {
    ScriptedConsole console;
    console.terminal = terminal;
    ScanProgress progress(console, 1000);
    progress.scan_started(terminal ? 1000 : 5000);  // a small log on a terminal, a large one elsewhere
    progress.scan_reached(500);
    progress.scan_finished();
    EXPECT_EQ(console.output, kScanning + "\n");
  }
}

TEST(ScanProgress, PercentIsErasedWhenTheScanEnds) {
  ScriptedConsole console;
  console.terminal = true;
  ScanProgress progress(console);
  progress.scan_started(uint64_t{1} << 30);
  EXPECT_EQ(console.take_output(), kScanning + " 0%");
  // 1 MiB of 1 GiB comes to 0%, the figure already shown, so this call draws nothing however much
  // time has passed.
  progress.scan_reached(uint64_t{1} << 20);  // too soon after the first drawing: nothing
  EXPECT_EQ(console.take_output(), "");
  progress.scan_finished();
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
  // The threshold is log.size() in the last case: the comparison is strict, so a log of just that
  // size gets no percentage.
  for (const Case& c : {Case{true, 0, true}, Case{false, 0, false}, Case{true, log.size(), false}}) {
    ScriptedConsole console;
    console.terminal = c.terminal;
    ListBounds bounds;
    ScanProgress progress(console, c.from_size);
    ASSERT_EQ(scan_log("log.txt", 23, bounds, &progress), ScanOutcome::complete);
    EXPECT_EQ(console.output, c.percent ? kScanning + " 0%\r" + kScanning + "\x1b[K\n" : kScanning + "\n");
  }
}

}  // namespace
}  // namespace zev
