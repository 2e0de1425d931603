#include "platform/detached_removal.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "platform/file_identity.h"

namespace zev {

namespace {

// Below this a file's pages go back in well under a millisecond.
constexpr off_t kDetachFromBytes = off_t{8} << 20;

// Only a regular file of some size: a name may stand for a device or a pipe.
bool worth_holding(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_size >= kDetachFromBytes; }

// This process's end of the holder's socket; -1 while there is no holder.
int g_holder = -1;
bool g_holder_started = false;

// Closes the descriptors [from, to], one by one where the system cannot
// close a range (an older kernel, a sandbox's filter): the holder kept the
// program's end of its socket, and so would never end.
void close_between(unsigned from, unsigned to) {
  if (::close_range(from, to, 0) == 0) return;
  rlimit open_files{};
  const unsigned most = ::getrlimit(RLIMIT_NOFILE, &open_files) == 0 && open_files.rlim_cur < (1u << 20)
                            ? static_cast<unsigned>(open_files.rlim_cur)
                            : 1u << 20;
  for (unsigned fd = from; fd <= to && fd < most; ++fd) ::close(static_cast<int>(fd));
}

// Closes every descriptor but the given ones, given in increasing order.
void close_all_but(const int (&kept)[2]) {
  unsigned from = 0;
  for (int fd : kept) {
    const unsigned k = static_cast<unsigned>(fd);
    if (k > from) close_between(from, k - 1);
    from = k + 1;
  }
  close_between(from, ~0u);
}

// The holder's whole life, between fork and _exit: only async-signal-safe
// calls, as after a fork of a process with threads. It keeps nothing but
// its socket (not the terminal, not a pipe someone reads to its end, not
// the working directory's lock) and the files that come over it, until the
// program's end of the socket closes; its exit closes them. ready closes
// once it keeps no more than that.
[[noreturn]] void hold_files(int socket, int ready) {
  // The keys that end the program reach its whole process group: the
  // holder ends with the program, not before. Other signals act as on any
  // program, never through the program's handlers (for ending, stopping,
  // a resized terminal), which remove files by name that may be a later
  // run's by then and write to descriptors that are not theirs here. They
  // stayed blocked until each is as it should be.
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    const bool ignored = sig == SIGINT || sig == SIGQUIT || sig == SIGHUP || sig == SIGPIPE;
    action.sa_handler = ignored ? SIG_IGN : SIG_DFL;
    ::sigaction(sig, &action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  int kept[2] = {socket, ready};
  std::sort(std::begin(kept), std::end(kept));
  close_all_but(kept);
  ::close(ready);
  for (;;) {
    char byte;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // A file that comes stays open in this process until it ends.
    const ssize_t n = ::recvmsg(socket, &message, 0);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  ::_exit(0);
}

// Gives the holder a reference to the open file fd; false when there is no
// holder to take it.
bool hand_to_holder(int fd) {
  if (g_holder < 0) return false;
  char byte = 0;
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* rights = CMSG_FIRSTHDR(&message);
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(rights), &fd, sizeof fd);
  ssize_t n;
  do {
    n = ::sendmsg(g_holder, &message, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n == 1;
}

}  // namespace

void start_file_holder() {
  if (g_holder_started) return;
  g_holder_started = true;
  int sockets[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) return;
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    ::close(sockets[0]);
    ::close(sockets[1]);
    return;
  }
  // Two forks, so that the holder is nobody's child to wait for: the
  // intermediate one ends at once and is waited for here.
  // No signal is handled in either new process before the holder has set
  // its own ways: the program's handlers would run there.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  const pid_t middle = ::fork();
  if (middle == 0) {
    if (::fork() == 0) hold_files(sockets[1], ready[1]);
    ::_exit(0);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(sockets[1]);
  ::close(ready[1]);
  if (middle > 0) {
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Once the holder keeps only its socket, the program may go on: it can
    // end at any moment without anyone waiting for the holder.
    char byte;
    while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
    }
    g_holder = sockets[0];
  } else {
    ::close(sockets[0]);
  }
  ::close(ready[0]);
}

bool hand_last_close_to_holder(int fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !worth_holding(st)) return false;
  start_file_holder();
  return hand_to_holder(fd);
}

bool remove_name_detached(const std::string& path) {
  struct stat named;
  // Only such a file is opened.
  if (::lstat(path.c_str(), &named) != 0 || !worth_holding(named)) {
    return remove_name(path);
  }
  const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat opened;
  if (file >= 0 && ::fstat(file, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
    hand_last_close_to_holder(file);
  }
  const bool removed = remove_name(path);
  if (file >= 0) ::close(file);
  return removed;
}

}  // namespace zev
