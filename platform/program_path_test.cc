/*
 * Checks the path cutting against a table, then the lookup of the test's own executable, which has
 * to be named platform_tests for the last check to hold.
 */
#include "platform/program_path.h"

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace zev {
namespace {

TEST(ProgramPath, DirectoryOf) {
  struct Case {
    const char* path;
    const char* dir;
  };
  const Case cases[] = {
      {"/usr/bin/zev", "/usr/bin"}, {"./zev", "."},     {"build/app/zev", "build/app"},
      {"/zev", "/"},                {"zev", ""},        {"a//zev", "a"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(directory_of(c.path), c.dir) << c.path;
}

TEST(ProgramPath, FindsTheRunningExecutable) {
  // The fallback would turn this argv0 into "nowhere", so a result that begins with a slash must
  // have come from /proc/self/exe.
  std::string dir = program_directory("nowhere/else");
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  EXPECT_EQ(access((dir + "/platform_tests").c_str(), X_OK), 0) << dir;
}

}  // namespace
}  // namespace zev
