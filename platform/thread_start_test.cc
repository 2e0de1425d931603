#include "platform/thread_start.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include <gtest/gtest.h>

namespace zev {
namespace {

std::atomic<pid_t> g_handled_on{0};

void note_thread(int) { g_handled_on = static_cast<pid_t>(::syscall(SYS_gettid)); }

// A signal sent to the process from a started thread would be handled on
// that thread if it could take it (the system prefers the sender); it is
// handled on the main thread instead. SIGPIPE stays the writer's own.
TEST(ThreadStartTest, ProcessSignalsGoToTheThreadThatStartedIt) {
  const pid_t main_thread = static_cast<pid_t>(::syscall(SYS_gettid));
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGWINCH, SIGCONT}) {
    struct sigaction action {}, old {};
    action.sa_handler = note_thread;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(0, sigaction(sig, &action, &old));
    g_handled_on = 0;
    pid_t worker = 0;
    start_thread([&] {
      worker = static_cast<pid_t>(::syscall(SYS_gettid));
      ::kill(::getpid(), sig);
      // Until it is handled elsewhere; a handler here would have run already.
      while (g_handled_on == 0) sched_yield();
    }).join();
    EXPECT_NE(worker, 0);
    EXPECT_EQ(g_handled_on.load(), main_thread) << "signal " << sig << " on the worker " << worker;
    sigaction(sig, &old, nullptr);
  }
  bool pipe_blocked = true;
  start_thread([&] {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    pipe_blocked = sigismember(&mask, SIGPIPE) == 1;
  }).join();
  EXPECT_FALSE(pipe_blocked);

  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  EXPECT_EQ(0, sigismember(&mask, SIGTERM)) << "the caller's own mask is back";
}

// The stacks are the program's size, so that the C library keeps them for
// the next threads when these are joined.
TEST(ThreadStartTest, ThreadsStartOnStacksOfTheProgramsSize) {
  size_t stack = 0;
  start_thread([&] {
    pthread_attr_t attr;
    ASSERT_EQ(0, pthread_getattr_np(pthread_self(), &attr));
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
  }).join();
  EXPECT_EQ(stack, kThreadStackBytes);
}

}  // namespace
}  // namespace zev
