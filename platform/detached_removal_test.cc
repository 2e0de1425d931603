#include "platform/detached_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/system_call_filter_for_test.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

class DetachedRemovalTest : public testing::InTempDir {
 protected:
  // Writes a file large enough for the holder as zev_temp.idx, with a second
  // name that keeps it to look at; file is what both name.
  void make_large_index(const std::string& bytes) {
    testing::write_file("zev_temp.idx", bytes);
    ASSERT_EQ(0, ::link("zev_temp.idx", "second"));
    ASSERT_EQ(0, ::stat("second", &file));
  }

  struct stat file {};
};

// A process of ours but skipped that has the file (device, inode) open;
// 0 for none.
pid_t process_holding(const struct stat& file, pid_t skipped = 0) {
  DIR* procs = ::opendir("/proc");
  if (procs == nullptr) return 0;
  pid_t held = 0;
  while (dirent* proc = ::readdir(procs)) {
    const std::string name = proc->d_name;
    if (name == std::to_string(skipped) || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string fds = std::string("/proc/") + proc->d_name + "/fd";
    DIR* dir = ::opendir(fds.c_str());
    if (dir == nullptr) continue;
    while (dirent* fd = ::readdir(dir)) {
      struct stat st;
      if (::stat((fds + "/" + fd->d_name).c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
        held = static_cast<pid_t>(std::stoi(name));
      }
    }
    ::closedir(dir);
  }
  ::closedir(procs);
  return held;
}

bool held_open_anywhere(const struct stat& file, pid_t skipped = 0) { return process_holding(file, skipped) != 0; }

// The process that holds file once the holder has taken it: the file is in
// flight on the socket until the holder reads it, so it is looked for a
// while. 0 when none holds it after 5 s.
pid_t holder_once_taken(const struct stat& file, pid_t skipped) {
  for (int i = 0; i < 500; ++i) {
    if (const pid_t holder = process_holding(file, skipped)) return holder;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

// The line of /proc/<pid>/status that begins with field, "" when none.
std::string status_line(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return line;
  }
  return "";
}

// In a child process of its own (this test process starts no holder): a
// large file's name goes at once and another process holds the file, one
// that is nobody's child and keeps none of the program's other descriptors
// (here a pipe, else its reader would wait for the holder too). Once the
// program has ended the holder lets go of the file, whose bytes it left
// alone.
TEST_F(DetachedRemovalTest, LargeFileIsHeldElsewhereUntilTheProgramEnds) {
  const std::string bytes(size_t{9} << 20, 'x');
  ASSERT_NO_FATAL_FAILURE(make_large_index(bytes));

  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    int output[2];
    struct stat pipe_end;
    if (::pipe(output) != 0 || ::fstat(output[1], &pipe_end) != 0) ::_exit(10);
    if (!remove_name_detached("zev_temp.idx")) ::_exit(1);
    if (std::filesystem::exists("zev_temp.idx")) ::_exit(2);
    if (holder_once_taken(file, ::getpid()) == 0) ::_exit(3);
    if (::waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD) ::_exit(4);
    if (held_open_anywhere(pipe_end, ::getpid())) ::_exit(5);
    // An open file is taken as such when it is large and regular.
    testing::write_file("small", "abc");
    const int large = ::open("second", O_RDONLY);
    const int small = ::open("small", O_RDONLY);
    if (!hand_last_close_to_holder(large) || hand_last_close_to_holder(small) ||
        hand_last_close_to_holder(output[0]) || hand_last_close_to_holder(-1)) {
      ::_exit(6);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(program, ::waitpid(program, &status, 0));
  // 1, 2: the name; 3: nobody else holds the file; 4: a child is left to
  // wait for; 5: the holder keeps the program's pipe; 6: an open file taken
  // or refused wrongly.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  bool held = true;
  for (int i = 0; i < 500 && held; ++i) {
    held = held_open_anywhere(file);
    if (held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(held) << "the holder let go and ended";
  EXPECT_EQ(testing::read_file("second"), bytes);
}

void note_signal(int) {}

// The holder starts from a program that has its own handlers (here for a
// resized terminal, a stop and its continue, and one of its own): none of
// them is the holder's, and it blocks nothing, so a signal to the program's
// process group never runs the program's code in the holder.
TEST_F(DetachedRemovalTest, HolderRunsNoneOfTheProgramsHandlers) {
  ASSERT_NO_FATAL_FAILURE(make_large_index(std::string(size_t{9} << 20, 'x')));
  int report[2];
  ASSERT_EQ(0, ::pipe(report));

  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::close(report[0]);
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGWINCH, SIGTSTP, SIGCONT, SIGUSR1}) ::sigaction(sig, &action, nullptr);
    if (!remove_name_detached("zev_temp.idx")) ::_exit(1);
    const pid_t holder = holder_once_taken(file, ::getpid());
    const std::string lines = status_line(holder, "SigCgt:") + "\n" + status_line(holder, "SigBlk:") + "\n";
    if (::write(report[1], lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) ::_exit(2);
    ::_exit(holder > 0 ? 0 : 3);
  }
  ::close(report[1]);
  std::string lines;
  char buffer[256];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) lines.append(buffer, static_cast<size_t>(n));
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(program, ::waitpid(program, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status)) << "1: not removed, 2: no report, 3: no holder";
  EXPECT_EQ(lines, "SigCgt:\t0000000000000000\nSigBlk:\t0000000000000000\n");
}

// Makes close_range fail with ENOSYS in this process from now on, as on a
// kernel or a sandbox without it; false when the system allows no filter.
bool refuse_close_range() { return testing::refuse_system_calls({SYS_close_range}, ENOSYS); }

// Where the system cannot close a range of descriptors, the holder closes
// them one by one: it keeps neither the program's pipe nor the program's
// end of its socket, so it still ends with the program.
TEST_F(DetachedRemovalTest, HolderKeepsNoDescriptorWithoutCloseRange) {
  ASSERT_NO_FATAL_FAILURE(make_large_index(std::string(size_t{9} << 20, 'x')));
  int output[2];
  ASSERT_EQ(0, ::pipe(output));
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::close(output[0]);
    if (!refuse_close_range()) ::_exit(7);
    if (!remove_name_detached("zev_temp.idx")) ::_exit(1);
    if (holder_once_taken(file, ::getpid()) == 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(output[1]);
  int status = 0;
  ASSERT_EQ(program, ::waitpid(program, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 7) GTEST_SKIP() << "no system call filter here";
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1: not removed, 3: not held";
  // The pipe's end comes once neither the program nor the holder keeps it.
  pollfd end{output[0], POLLIN, 0};
  EXPECT_EQ(1, ::poll(&end, 1, 5000)) << "the holder keeps the program's pipe";
  ::close(output[0]);
  bool held = true;
  for (int i = 0; i < 500 && held; ++i) {
    held = held_open_anywhere(file);
    if (held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(held) << "the holder let go and ended";
  // A holder that would never end keeps this test's output open.
  if (const pid_t holder = process_holding(file); holder > 0) ::kill(holder, SIGKILL);
}

// Other names go as remove_name takes them: the name, never what it leads
// to, and false when there was none.
TEST_F(DetachedRemovalTest, OtherNamesAsRemoveNameTakesThem) {
  testing::write_file("small", "abc");
  testing::write_file("target", std::string(size_t{9} << 20, 'y'));
  ASSERT_EQ(0, ::symlink("target", "link"));
  ASSERT_EQ(0, ::mkfifo("fifo", 0600));  // opened for reading it would wait for a writer

  for (const char* name : {"small", "link", "fifo"}) {
    EXPECT_TRUE(remove_name_detached(name)) << name;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(name))) << name;
  }
  EXPECT_TRUE(std::filesystem::exists("target"));
  EXPECT_FALSE(remove_name_detached("missing"));
}

}  // namespace
}  // namespace zev
