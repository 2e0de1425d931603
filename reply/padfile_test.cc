#include "reply/padfile.h"

#include "platform/temp_dir_for_test.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zev {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// Lets writes fail once a file would grow past limit bytes, as on a full disk.
void limit_file_size(rlim_t limit) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit r{limit, limit};
  setrlimit(RLIMIT_FSIZE, &r);
}

class PadfileTest : public ::testing::Test {
 protected:
  std::string pad() const { return (dir_ / "pad.txt").string(); }
  std::string text() const { return (dir_ / "reply.txt").string(); }

  testing::TempDir tmp_;
  fs::path dir_{tmp_.path()};
};

// A PADFILE kept elsewhere behind a symlink is appended to; a dangling link
// creates nothing where it points.
TEST_F(PadfileTest, SymlinkIsAppendedThroughButNeverCreatesItsTarget) {
  write_file(text(), "my text\r\n");
  const std::string target = (dir_ / "real-pad.txt").string();
  write_file(target, "old\r\n");
  ASSERT_EQ(0, ::symlink(target.c_str(), pad().c_str()));
  EXPECT_EQ(append_to_padfile(pad(), "F\n", text(), "B\n"), PadfileResult::appended);
  EXPECT_EQ(read_file(target), "old\r\nF\r\nmy text\r\nB\r\n");

  fs::remove(target);
  EXPECT_EQ(append_to_padfile(pad(), "F\n", text(), "B\n"), PadfileResult::failed);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_symlink(pad()));
}

TEST_F(PadfileTest, AppendsAtTheTextEnd) {
  const std::string added = "F\r\nmy text\r\n" + std::string(100, 'a') + "\r\nB\r\n";
  struct Case {
    const char* what;
    std::string before;  // empty: no PADFILE
    std::string after;
  } cases[] = {
      {"created", "", added},
      {"kept", "old\r\n", "old\r\n" + added},
      {"closing 0x1A replaced", "old\r\n\x1a", "old\r\n" + added},
      {"first 0x1A of the last 128 bytes", "old\x1a" "A\x1a" "B", "old" + added},
      {"0x1A before the last 128 bytes ignored", "\x1a" + std::string(128, 'x'), "\x1a" + std::string(128, 'x') + added},
      {"text end 128 bytes before the end", std::string(200, 'y') + "\x1a" + std::string(127, 'x'),
       std::string(200, 'y') + added + std::string(128 - added.size(), 'x')},
  };
  for (const Case& c : cases) {
    fs::remove(pad());
    if (!c.before.empty()) write_file(pad(), c.before);
    write_file(text(), "my text\r\n" + std::string(100, 'a') + "\r\n\x1a" "after the end");
    EXPECT_EQ(append_to_padfile(pad(), "F\n", text(), "B\n"), PadfileResult::appended) << c.what;
    EXPECT_EQ(read_file(pad()), c.after) << c.what;
  }
}

TEST_F(PadfileTest, ShortTextOverwritesOnlyWhatItCovers) {
  write_file(pad(), "old\x1a" "0123456789");
  write_file(text(), "ab");
  EXPECT_EQ(append_to_padfile(pad(), "", text(), ""), PadfileResult::appended);
  EXPECT_EQ(read_file(pad()), "oldab123456789");
}

TEST_F(PadfileTest, MissingTextLeavesThePadfileAlone) {
  EXPECT_EQ(append_to_padfile(pad(), "F\n", text(), "B\n"), PadfileResult::no_text);
  EXPECT_FALSE(fs::exists(pad()));
  write_file(pad(), "old\x1a");
  EXPECT_EQ(append_to_padfile(pad(), "F\n", text(), "B\n"), PadfileResult::no_text);
  EXPECT_EQ(read_file(pad()), "old\x1a");
}

TEST_F(PadfileTest, UnopenablePadfileFails) {
  write_file(text(), "x\n");
  EXPECT_EQ(append_to_padfile((dir_ / "no" / "pad.txt").string(), "", text(), ""), PadfileResult::failed);
  EXPECT_EQ(append_to_padfile(dir_.string(), "", text(), ""), PadfileResult::failed);
}

TEST_F(PadfileTest, FailedWritePutsThePadfileBack) {
  const std::string before = std::string(300, 'o') + "\r\n\x1a";
  write_file(pad(), before);
  write_file(text(), std::string(5000, 't') + "\n");
  EXPECT_EXIT(
      {
        limit_file_size(before.size() + 40);
        _exit(append_to_padfile(pad(), "F\n", text(), "B\n") == PadfileResult::failed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(pad()), before);
}

TEST_F(PadfileTest, FailedWriteRemovesACreatedPadfile) {
  write_file(text(), std::string(5000, 't') + "\n");
  EXPECT_EXIT(
      {
        limit_file_size(10);
        _exit(append_to_padfile(pad(), "F\n", text(), "B\n") == PadfileResult::failed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(fs::exists(pad()));
}

}  // namespace
}  // namespace zev
