#include "platform/command_runner.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace zev {
namespace {

class CommandRunner : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(mkdtemp(dir_), nullptr); }
  void TearDown() override {
    std::remove(out().c_str());
    rmdir(dir_);
  }
  std::string out() const { return std::string(dir_) + "/out"; }
  std::string read_out() {
    std::ifstream in(out());
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all;
  }
  char dir_[32] = "/tmp/zev-runner-XXXXXX";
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
