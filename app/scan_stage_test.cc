/*
 * Checks what run_scan_stage prints, returns and exits with, using small logs the tests write,
 * then checks the message table by itself. Runs that end the program are death tests: they happen
 * in a child process, whose standard error and exit status are compared. The run that returns is
 * read from a scripted console in memory.
 */
#include "app/scan_stage.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "index/scan_test_support.h"
#include "platform/file_size_limit_for_test.h"
#include "platform/scripted_console.h"
#include "platform/sjis_texts.h"

namespace zev {
namespace {

const std::string kScanning(sjis::kScanning);

// Writes to standard error, so that a death test can see the message.
class StderrConsole : public ScriptedConsole {
 protected:
  // Text kept in memory would be lost with the child process; EXPECT_EXIT sees only its standard
  // error and exit status.
  void emit_text(std::string_view bytes) override { fwrite(bytes.data(), 1, bytes.size(), stderr); }
};

class ScanStage : public testing::InTempDir {
 protected:
  ListBounds bounds;
};

TEST_F(ScanStage, FatalOutcomesPrintTheirMessageAndEndTheProgram) {
  struct Case {
    const char* log;
    std::string output;
  };
  testing::write_file("empty.log", "");
  // An empty log opens, so the scanning line comes before the message; a missing one, or an empty
  // path, ends before scan_started and prints the message alone.
  const Case cases[] = {
      {"empty.log", kScanning + "\n" + std::string(sjis::kNoArticles) + "\n"},
      {"missing.log", std::string(sjis::kLogNotFound) + "\n"},
      {"", std::string(sjis::kLogNotFound) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    StderrConsole out;
    EXPECT_EXIT(run_scan_stage(c.log, 23, bounds, out), ::testing::ExitedWithCode(1),
                ::testing::Eq(c.output));
  }
}

TEST_F(ScanStage, CompleteScanReturnsAndAFullDiskEndsTheRun) {
  std::string article = "=== <1> c, i(h) , 0" + std::string(sjis::kLinesMark) + "\n---\n";
  testing::write_file("one.log", article + article);
  ScriptedConsole console;
  EXPECT_EQ(run_scan_stage("one.log", 1, bounds, console), 0);
  EXPECT_EQ(console.output, kScanning + "\n");
  // Two entries with a vsize of 1 make last_page 1.
  EXPECT_EQ(bounds.last_page, 1u);

  StderrConsole out;
  // The limit is set inside the statement, so it holds in the child process alone and the test's
  // own process can go on writing.
  EXPECT_EXIT(
      {
        testing::FileSizeLimit limit(100);  // the index cannot take a record
        run_scan_stage("one.log", 1, bounds, out);
      },
      ::testing::ExitedWithCode(1), ::testing::Eq(kScanning + "\n" + std::string(sjis::kIndexWriteFailed) + "\n"));
}

// Called directly, the function is checked for outcomes the runs above do not bring about, such as
// directory_in_use.
TEST(ScanFailureMessage, EachFatalOutcomeHasItsMessage) {
  EXPECT_EQ(scan_failure_message(ScanOutcome::log_not_found), std::string(sjis::kLogNotFound) + "\n");
  EXPECT_EQ(scan_failure_message(ScanOutcome::index_not_created), std::string(sjis::kIndexOpenFailed) + "\n");
  EXPECT_EQ(scan_failure_message(ScanOutcome::index_not_written), std::string(sjis::kIndexWriteFailed) + "\n");
  EXPECT_EQ(scan_failure_message(ScanOutcome::directory_in_use), std::string(sjis::kDirectoryInUse) + "\n");
  EXPECT_EQ(scan_failure_message(ScanOutcome::log_is_index), std::string(sjis::kLogIsIndex) + "\n");
  EXPECT_EQ(scan_failure_message(ScanOutcome::log_too_large), std::string(sjis::kLogTooLarge) + "\n");
  EXPECT_EQ(scan_failure_message(ScanOutcome::no_entries), std::string(sjis::kNoArticles) + "\n");
  EXPECT_EQ(scan_failure_message(ScanOutcome::complete), "");
  EXPECT_EQ(scan_failure_message(ScanOutcome::stopped), "");
}

}  // namespace
}  // namespace zev
