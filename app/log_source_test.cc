/*
 * Runs prepare_log_source on real files in a temporary directory and compares the path handed out,
 * the bytes of the copy and the exact console output. The cases cover logs that are converted,
 * logs left as they are, a directory where no copy can be created, and the percentage on a large
 * log. Copies are looked for by their name's prefix, so one left behind shows up in the count.
 */
#include "app/log_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/cp932_for_test.h"
#include "platform/scripted_console.h"
#include "platform/sjis_texts.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

using testing::to_cp932;

// UTF-8 as it stands here; to_cp932 gives the Shift-JIS form, which serves both as the expected
// copy and as a log that needs none.
const std::string kLogText = "=== <1> zev.test, ABC01234(太郎) 26/12/20 10:00, 1行\r\n標題: 質問です\r\n---\r\n本文\n";

size_t copies_in_working_directory() {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename().string().starts_with(kLogCopyPrefix)) ++n;
  }
  return n;
}

class LogSourceTest : public testing::InTempDir {};

TEST_F(LogSourceTest, ConvertedLogsAreReadFromAPrivateShiftJisCopy) {
  struct Case {
    const char* what;
    std::string log;
    std::string copy;
    std::string line;
  };
  // The three bytes from \x8f on are a single character, so the copy gets one 〓 and the line
  // counts 1.
  const std::string euc_jp_with_0212 = "\xa4\xa2\x8f\xb0\xa1\xa4\xa4\xa4\xa6\xa4\xa8\r\n";  // あ, a JIS X 0212 kanji, いうえ
  // Each emoji becomes one 〓 (\x81\xac), so two of them give a count of 2; without replacements
  // the line has no count at all.
  const Case cases[] = {
      {"UTF-8", kLogText, to_cp932(kLogText), "UTF-8" + std::string(sjis::kReadAsShiftJis) + "\n"},
      {"UTF-8 with an emoji", kLogText + "😀😀\n", to_cp932(kLogText) + "\x81\xac\x81\xac\n",
       "UTF-8" + std::string(sjis::kReadAsShiftJis) + std::string(sjis::kPlaceholderCountOpen) + "2" +
           std::string(sjis::kPlaceholderCountClose) + "\n"},
      {"EUC-JP", euc_jp_with_0212, to_cp932("あ〓いうえ\r\n"),
       "EUC-JP" + std::string(sjis::kReadAsShiftJis) + std::string(sjis::kPlaceholderCountOpen) + "1" +
           std::string(sjis::kPlaceholderCountClose) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::write_file("log.txt", c.log);
    ScriptedConsole console;
    LogSource source = prepare_log_source("log.txt", console);
    EXPECT_EQ(console.output, c.line);
    ASSERT_FALSE(source.copy_path.empty());
    EXPECT_EQ(source.path, source.copy_path);
    EXPECT_TRUE(source.path.starts_with(kLogCopyPrefix));
    EXPECT_EQ(testing::read_file(source.path), c.copy);
    struct stat st {};
    ASSERT_EQ(::stat(source.path.c_str(), &st), 0);
    // Only the owner may read or write the copy, since it holds the same text as the user's log.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(testing::read_file("log.txt"), c.log);  // the log itself is never changed
    remove_log_copy(source);
    EXPECT_EQ(copies_in_working_directory(), 0u);
  }
}

TEST_F(LogSourceTest, ShiftJisAndUnreadableLogsAreReadAsTheyAre) {
  testing::write_file("log.txt", to_cp932(kLogText));
  // Besides the Shift-JIS log: a file that does not exist, an empty path and a directory. None of
  // them may print a line or leave a copy.
  for (const char* path : {"log.txt", "missing.txt", "", "."}) {
    ScriptedConsole console;
    LogSource source = prepare_log_source(path, console);
    EXPECT_EQ(source.path, path);
    EXPECT_EQ(source.copy_path, "");
    EXPECT_EQ(console.output, "") << path;
  }
  EXPECT_EQ(copies_in_working_directory(), 0u);
}

TEST_F(LogSourceTest, WithoutRoomForTheCopyTheLogIsReadAsItIs) {
  testing::write_file("log.txt", kLogText);
  // Made absolute before the directory changes, so the log can still be read from inside "gone".
  const std::string log = std::filesystem::absolute("log.txt").string();
  std::filesystem::create_directory("gone");
  std::filesystem::current_path("gone");
  // The process stays in a directory that has no name any more: reading the log by its full path
  // works, creating the copy beside the index does not.
  std::filesystem::remove("../gone");  // nothing can be created here any more
  ScriptedConsole console;
  LogSource source = prepare_log_source(log, console);
  // Back to a directory that exists before the checks and the clean-up of the fixture.
  std::filesystem::current_path(dir_.path());
  EXPECT_EQ(source.path, log);
  EXPECT_EQ(source.copy_path, "");
  EXPECT_EQ(console.output, std::string(sjis::kLogNotConverted) + "\n");
}

TEST_F(LogSourceTest, LargeLogShowsThePercentageThenOnlyTheOneLine) {
  std::string log;
  while (log.size() < 3000) log += kLogText;
  testing::write_file("log.txt", log);
  ScriptedConsole console;
  // The console poses as a terminal, and the threshold passed below is 1000 bytes instead of 64
  // MiB, so a log of some 3000 bytes is large enough for the percentage.
  console.terminal = true;
  LogSource source = prepare_log_source("log.txt", console, 1000);
  const std::string converting(sjis::kConvertingLog);
  // The carriage return and \x1b[K wipe the progress line, so the note on the charset takes its
  // place on the screen.
  EXPECT_EQ(console.output, converting + " 0%\r\x1b[KUTF-8" + std::string(sjis::kReadAsShiftJis) + "\n");
  remove_log_copy(source);
}

}  // namespace
}  // namespace zev
