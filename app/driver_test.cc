#include "app/driver.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scripted_console.h"
#include "platform/sjis_texts.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

// Each test runs in a fresh directory with its own user configuration
// directory; nothing lies beside this test binary (see CMakeLists.txt).
class Driver : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    setenv("XDG_CONFIG_HOME", dir_.file("cfg").c_str(), 1);
    // A reply ahead of the article it answers: thread order turns them round.
    write("log.txt",
          "=== <2> zev.test, DEF05678(Hana) 26/12/20 11:00, 1\x8d\x73\r\n"
          " -> <1> ABC01234\r\n\x95\x57\x91\xe8: answer\r\n---\r\nbody\r\n"
          "=== <1> zev.test, ABC01234(Taro) 26/12/20 10:00, 1\x8d\x73\r\n"
          "\x95\x57\x91\xe8: question\r\n---\r\nbody\r\n");
  }
  void write(const std::string& name, const std::string& content) { testing::write_file(dir_.file(name), content); }
  int run(ScriptedConsole& console) {
    CommandLine command_line;
    command_line.program = "zev";
    command_line.log_path = "log.txt";
    return run_program(command_line, console);
  }

};

bool exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

TEST_F(Driver, StagesRunInOrderAndTheIndexIsDeleted) {
  ScriptedConsole console("q");
  EXPECT_EQ(run(console), 0);
  const std::string& out = console.output;
  std::string head = std::string(sjis::kBanner) + "\n" + std::string(sjis::kScanning) + "\n";
  EXPECT_EQ(out.substr(0, head.size()), head);
  size_t threading = out.find(sjis::kThreading);
  size_t list = out.find("\x1b[7m");
  ASSERT_NE(threading, std::string::npos);
  ASSERT_NE(list, std::string::npos);
  EXPECT_LT(threading, list);
  EXPECT_LT(out.find("question"), out.find("answer"));
  EXPECT_EQ(out.substr(out.size() - 10), "\x1b[2J\x1b[1;1H");
  EXPECT_EQ(console.keys_left(), 0u);  // the list took the q
  EXPECT_FALSE(exists("zev_temp.idx"));
}

TEST_F(Driver, Utf8LogIsListedFromItsCopyWhichGoesAtTheEnd) {
  // The same log as written by a user who converted it to UTF-8.
  write("log.txt",
        "=== <2> zev.test, DEF05678(花子) 26/12/20 11:00, 1行\n -> <1> ABC01234\n標題: answer\n---\nbody\n"
        "=== <1> zev.test, ABC01234(太郎) 26/12/20 10:00, 1行\n標題: question\n---\nbody\n");
  ScriptedConsole console("q");
  EXPECT_EQ(run(console), 0);
  EXPECT_NE(console.output.find("UTF-8" + std::string(sjis::kReadAsShiftJis) + "\n"), std::string::npos);
  EXPECT_NE(console.output.find("\x89\xd4\x8e\x71"), std::string::npos);  // 花子 as a handle in the list
  EXPECT_LT(console.output.find("question"), console.output.find("answer"));
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_EQ(entry.path().filename().string().rfind("zev_temp", 0), std::string::npos) << entry.path();
  }
}

TEST_F(Driver, ThreadOffSkipsTheThreadBuilder) {
  ASSERT_EQ(mkdir(dir_.file("cfg").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir_.file("cfg/zev").c_str(), 0700), 0);
  write("cfg/zev/zev.cfg", "thread=off\r\n");
  ScriptedConsole console("q");
  EXPECT_EQ(run(console), 0);
  EXPECT_EQ(console.output.find(sjis::kThreading), std::string::npos);
  EXPECT_LT(console.output.find("answer"), console.output.find("question"));  // log order
  EXPECT_EQ(console.output.substr(console.output.size() - 10), "\x1b[2J\x1b[1;1H");
  EXPECT_FALSE(exists("zev_temp.idx"));
}

// A console whose first key comes after zev_temp.idx has been put out of
// reach: replaced by a directory that is not empty.
class IndexTakingConsole : public ScriptedConsole {
 public:
  Key read_key() override {
    if (keys_read == 0) {
      std::remove("zev_temp.idx");
      mkdir("zev_temp.idx", 0700);
      mkdir("zev_temp.idx/keep", 0700);
    }
    return ScriptedConsole::read_key();
  }
};

TEST_F(Driver, IndexThatCannotBeDeletedGives255) {
  IndexTakingConsole console;
  EXPECT_EQ(run(console), 255);
  EXPECT_EQ(console.output.substr(console.output.size() - 10), "\x1b[2J\x1b[1;1H");
  EXPECT_TRUE(exists("zev_temp.idx/keep"));
}

}  // namespace
}  // namespace zev
