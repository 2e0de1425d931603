/*
 * Drives edit_padfile through a scripted console whose command hook plays the editor, with a
 * PADFILE in a temporary directory. A test writes the PADFILE, sets the editor's turns, then runs
 * with the keys that answer the questions. The hook records the path and bytes it was given before
 * changing the file, so a test can tell whether the editor got the PADFILE or a copy, and in which
 * encoding.
 */
#include "ui/padfile_edit.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp932_for_test.h"
#include "platform/scripted_console.h"
#include "platform/sjis_texts.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::to_cp932;
using testing::write_file;

// The path an editor command line was given: its last single-quoted word.
std::string edited_path(const std::string& command) {
  // Searches from the end, so quotes earlier in the command do no harm; the path itself must hold
  // none. For ed '/t/pad.txt' the quotes are at 14 and 3, giving the 10 characters from 4 on.
  const size_t end = command.rfind('\'');
  const size_t start = command.rfind('\'', end - 1);
  return command.substr(start + 1, end - start - 1);
}

class PadfileEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch());
    std::strcpy(settings_.editor, "ed");
    std::strcpy(settings_.padfile, pad().c_str());
    console_.utf8 = true;
  }
  std::string pad() const { return tmp_.file("pad.txt"); }
  std::string scratch() const { return tmp_.file("scratch"); }
  // Each turn of the editor: what the file held, then what it holds after.
  void editor_turns(std::vector<std::function<void(const std::string& path)>> turns) {
    console_.on_command = [this, turns](const std::string& command) {
      const std::string path = edited_path(command);
      paths_.push_back(path);
      seen_.push_back(read_file(path));
      // The count of files seen picks the turn, so seen_ must be empty when new turns are set. A
      // run of the editor beyond the turns given makes at() throw.
      turns.at(seen_.size() - 1)(path);
    };
  }
  static std::function<void(const std::string&)> append(const std::string& text) {
    return [text](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::app) << text; };
  }
  void run(const std::string& keys) {
    console_.push_keys(keys);
    edit_padfile(settings_, console_);
    // A key left over means that an expected question was not asked.
    EXPECT_EQ(console_.keys_left(), 0u);
    // TMPDIR points here, so a UTF-8 copy left behind would show.
    EXPECT_TRUE(fs::is_empty(scratch()));
  }

  testing::TempDir tmp_;
  // Declared after tmp_, which scratch() needs: members are initialized in this order.
  testing::ScopedEnv tmpdir_{"TMPDIR", scratch().c_str()};
  Settings settings_;
  ScriptedConsole console_;
  std::vector<std::string> paths_;
  std::vector<std::string> seen_;
};

TEST_F(PadfileEditTest, ShiftJisTerminalEditsThePadfileItself) {
  console_.utf8 = false;
  write_file(pad(), to_cp932("前の返事\r\n"));
  editor_turns({append("x\n")});
  run("");
  ASSERT_EQ(paths_.size(), 1u);
  EXPECT_EQ(paths_[0], pad());
  EXPECT_EQ(seen_[0], to_cp932("前の返事\r\n"));
}

// An editor that could not run is reported on both terminals, the
// PADFILE as it was.
TEST_F(PadfileEditTest, EditorThatCannotRunIsReported) {
  write_file(pad(), to_cp932("前の返事\r\n"));
  console_.command_result = {true, 0, 127};
  for (bool utf8 : {false, true}) {
    console_.utf8 = utf8;
    console_.output.clear();
    console_.commands.clear();
    run(" ");  // the key that ends the notice
    ASSERT_EQ(console_.commands.size(), 1u) << utf8;
    EXPECT_NE(console_.output.find(sjis::kEditorNotRun), std::string::npos) << utf8;
    EXPECT_NE(console_.output.find(std::string(sjis::kExitStatus) + " 127"), std::string::npos) << utf8;
    EXPECT_EQ(read_file(pad()), to_cp932("前の返事\r\n")) << utf8;
  }
}

TEST_F(PadfileEditTest, Utf8CopyIsEditedAndWrittenBackInShiftJis) {
  write_file(pad(), to_cp932("前の返事\r\n"));
  // The second Shift-JIS byte of 表 is 0x5C, a backslash. The bare line feed added here comes back
  // as CR LF.
  editor_turns({append("追記 表\n")});
  run("");
  ASSERT_EQ(paths_.size(), 1u);
  EXPECT_NE(paths_[0], pad());
  EXPECT_EQ(seen_[0], "前の返事\r\n");
  EXPECT_EQ(read_file(pad()), to_cp932("前の返事\r\n追記 表\r\n"));
}

TEST_F(PadfileEditTest, UnchangedCopyLeavesThePadfileUntouched) {
  write_file(pad(), to_cp932("前の返事\r\n"));
  struct stat before {};
  ASSERT_EQ(::stat(pad().c_str(), &before), 0);
  editor_turns({[](const std::string&) {}});
  run("");
  struct stat after {};
  ASSERT_EQ(::stat(pad().c_str(), &after), 0);
  // Equal bytes alone would not show a PADFILE replaced by an identical new file; a changed inode
  // number would.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(read_file(pad()), to_cp932("前の返事\r\n"));
}

TEST_F(PadfileEditTest, PadfileThatWouldChangeIsOpenedAsItIsWhenWanted) {
  const std::string odd = "one\r\n\x87\x9a\r\n";  // NEC's ∵ comes back from UTF-8 as another code
  write_file(pad(), odd);
  editor_turns({append("x\n")});
  run("y");
  EXPECT_NE(console_.output.find("2" + std::string(sjis::kLineChangesInUtf8)), std::string::npos);
  ASSERT_EQ(paths_.size(), 1u);
  EXPECT_EQ(paths_[0], pad());
  EXPECT_EQ(read_file(pad()), odd + "x\n");  // the editor's own bytes, as without conversion

  write_file(pad(), odd);
  // The count of paths stays at 1 from the first half, so after "n" no editor ran.
  run("n");
  EXPECT_EQ(paths_.size(), 1u);
  EXPECT_EQ(read_file(pad()), odd);
}

TEST_F(PadfileEditTest, UnconvertibleEditIsEditedAgainOrDropped) {
  write_file(pad(), to_cp932("前\r\n"));
  editor_turns({append("🍣\n"), [](const std::string& path) { write_file(path, "前\r\nすし\r\n"); }});
  run("y");
  EXPECT_NE(console_.output.find("2" + std::string(sjis::kLineNotShiftJis)), std::string::npos);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1], "前\r\n🍣\n");  // the second turn starts from the first one's text
  EXPECT_EQ(read_file(pad()), to_cp932("前\r\nすし\r\n"));

  paths_.clear();
  seen_.clear();
  editor_turns({append("🍣\n")});
  run("n");
  EXPECT_EQ(seen_.size(), 1u);
  // Giving up leaves the result of the first half in place.
  EXPECT_EQ(read_file(pad()), to_cp932("前\r\nすし\r\n"));
}

}  // namespace
}  // namespace zev
