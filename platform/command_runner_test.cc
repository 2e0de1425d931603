#include "platform/command_runner.h"

#include <unistd.h>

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
  EXPECT_TRUE(run_shell_command("sleep 0.1; printf '%s|%s' \"$0\" 'a  b' > " + out()));
  EXPECT_EQ(read_out(), "sh|a  b");
}

TEST_F(CommandRunner, ExitStatusIsIgnored) {
  EXPECT_TRUE(run_shell_command("exit 7"));
  EXPECT_TRUE(run_shell_command("no-such-command-zev 2>/dev/null"));
}

TEST_F(CommandRunner, CtrlCReachesTheCommandOnly) {
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  // The command sends SIGINT to this process, as Ctrl-C in an editor would.
  EXPECT_TRUE(run_shell_command("kill -INT $PPID; echo alive > " + out()));
  EXPECT_EQ(read_out(), "alive\n");
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace zev
