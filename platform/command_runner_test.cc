/*
 * Runs real command lines through /bin/sh and checks what comes back: the text a command left in
 * the out file, the reported status, and this process's own SIGINT handling.
 */
#include "platform/command_runner.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

class CommandRunner : public ::testing::Test {
 protected:
  std::string out() const { return dir_.file("out"); }
  std::string read_out() { return testing::read_file(out()); }
  testing::TempDir dir_;
};

TEST_F(CommandRunner, RunsTheLineThroughShAndWaits) {
  // The $0 shows the shell's argv[0], the two blanks that the line arrives unsplit, and the sleep
  // that the call waits before out is read.
  EXPECT_TRUE(command_ran(run_shell_command("sleep 0.1; printf '%s|%s' \"$0\" 'a  b' > " + out())));
  EXPECT_EQ(read_out(), "sh|a  b");
}

TEST_F(CommandRunner, TellsHowTheCommandEnded) {
  // For example, a shell ended by SIGTERM (15) gives status 143 and still counts as having run.
  const struct {
    const char* line;
    int status;
    bool ran;
  } cases[] = {
      {"exit 7", 7, true},
      {"kill -TERM $$", 128 + SIGTERM, true},
      {"no-such-command-zev 2>/dev/null", 127, false},
      {": > " "/dev/null; exec /dev/null 2>/dev/null", 126, false},  // found, not executable
  };
  for (const auto& c : cases) {
    const CommandResult result = run_shell_command(c.line);
    EXPECT_TRUE(result.started) << c.line;
    EXPECT_EQ(result.status, c.status) << c.line;
    EXPECT_EQ(command_ran(result), c.ran) << c.line;
  }
  // Status 0 alone does not mean success: started is false here.
  EXPECT_FALSE(command_ran(CommandResult{false, ENOENT, 0}));
}

TEST_F(CommandRunner, CtrlCReachesTheCommandOnly) {
  struct sigaction before {};
  // A null new action only reads the current handler, for comparison after the run.
  sigaction(SIGINT, nullptr, &before);
  // The command sends SIGINT to this process, as Ctrl-C in an editor would.
  EXPECT_TRUE(command_ran(run_shell_command("kill -INT $PPID; echo alive > " + out())));
  EXPECT_EQ(read_out(), "alive\n");
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace zev
