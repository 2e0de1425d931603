// A signal that ends the program, in a child process of the test: the files
// of the run go, a running command gets the signal and is waited for.
#include "platform/fatal_signals.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/command_runner.h"
#include "platform/run_files.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

namespace fs = std::filesystem;

class FatalSignalsTest : public testing::InTempDir {
 protected:
  // Runs body in a child process and returns its wait status.
  template <typename Body>
  int in_child(Body body) {
    pid_t pid = ::fork();
    if (pid == 0) {
      body();
      ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
  // Waits (up to 10 s) until path exists.
  static bool wait_for(const std::string& path) {
    for (int i = 0; i < 1000 && !fs::exists(path); ++i) ::usleep(10000);
    return fs::exists(path);
  }
  // True while pid runs (a zombie, ended but not yet reaped, does not).
  static bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    if (!std::getline(stat, fields)) return false;
    size_t after_name = fields.rfind(')');
    return after_name != std::string::npos && after_name + 2 < fields.size() && fields[after_name + 2] != 'Z';
  }
  static pid_t pid_in(const std::string& path) {
    std::ifstream in(path);
    pid_t pid = 0;
    in >> pid;
    return pid;
  }
};

TEST_F(FatalSignalsTest, SignalRemovesTheListedFilesAndEndsAsTheSignalWould) {
  testing::write_file("forgotten", "x");
  testing::write_file("kept", "x");
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) {
    testing::write_file("index", "x");
    testing::write_file("copy", "x");
    int status = in_child([sig] {
      install_fatal_signal_handlers();
      register_run_file("index", RemoveAt::signal);
      register_run_file("copy", RemoveAt::every_end);
      register_run_file("forgotten", RemoveAt::signal);
      forget_run_file("forgotten");
      ::raise(sig);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_FALSE(fs::exists("index")) << sig;
    EXPECT_FALSE(fs::exists("copy")) << sig;
  }
  EXPECT_TRUE(fs::exists("forgotten"));
  EXPECT_TRUE(fs::exists("kept"));
}

// exit() removes what every end removes, and leaves what only a signal does
// (the index stays after a fatal error).
TEST_F(FatalSignalsTest, ExitRemovesOnlyTheFilesOfEveryEnd) {
  testing::write_file("index", "x");
  testing::write_file("copy", "x");
  int status = in_child([] {
    register_run_file("index", RemoveAt::signal);
    register_run_file("copy", RemoveAt::every_end);
    std::exit(1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(fs::exists("index"));
  EXPECT_FALSE(fs::exists("copy"));
}

// Past the file size limit the write fails as on a full disk, and the run
// goes on to report it; a command started still meets the limit's default
// (head is ended by SIGXFSZ: 128 + 25).
TEST_F(FatalSignalsTest, FileSizeLimitFailsTheWriteAndSparesTheRun) {
  int status = in_child([] {
    install_fatal_signal_handlers();
    struct rlimit limit {1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int fd = ::open("big", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char block[4096] = {};
    if (::write(fd, block, sizeof block) != 1024) ::_exit(3);
    if (::write(fd, block, sizeof block) != -1 || errno != EFBIG) ::_exit(4);
    ::close(fd);
    CommandResult command = run_shell_command("head -c 4096 /dev/zero > command_big");
    ::_exit(command.status == 128 + SIGXFSZ ? 0 : 5);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The editor must not be left running on the terminal: the shell that does
// not exec it and the editor both get the signal, and both have ended by
// the time the program has.
TEST_F(FatalSignalsTest, RunningCommandGetsTheSignalAndIsWaitedFor) {
  const std::string dir = fs::current_path().string();
  for (bool own_group : {true, false}) {
    fs::remove("child.pid");
    pid_t program = ::fork();
    if (program == 0) {
      if (own_group) ::setpgid(0, 0);
      install_fatal_signal_handlers();
      // The command goes on for 30 s unless it is ended; the shell forks it.
      run_shell_command("exec sh -c 'sleep 30 & echo $! > " + dir + "/child.pid.tmp; mv " + dir +
                        "/child.pid.tmp " + dir + "/child.pid; wait'");
      ::_exit(0);
    }
    ASSERT_TRUE(wait_for("child.pid")) << own_group;
    const pid_t sleeper = pid_in("child.pid");
    ASSERT_GT(sleeper, 0);
    ::kill(program, SIGTERM);
    int status = 0;
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << own_group;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    if (own_group) {
      for (int i = 0; i < 100 && running(sleeper); ++i) ::usleep(10000);
      EXPECT_FALSE(running(sleeper)) << "the editor outlived the program";
    } else {
      ::kill(sleeper, SIGKILL);  // only the shell is sure to get it here
    }
  }
}

}  // namespace
}  // namespace zev
