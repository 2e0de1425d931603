#include "ui/reply_flow.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/claimed_file.h"
#include "platform/cp932_for_test.h"
#include "platform/file_size_limit_for_test.h"
#include "platform/scripted_console.h"
#include "platform/shift_jis.h"
#include "platform/temp_dir_for_test.h"
#include "platform/sjis_texts.h"

namespace zev {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::to_cp932;
using testing::write_file;

std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Shows, on stderr, the last bytes written when the program gave up, so a
// death test can match them: hex bytes, then "END".
class ReportingConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  void restore() override {
    std::string_view last(output);
    if (last.size() > 48) last.remove_prefix(last.size() - 48);
    std::fprintf(stderr, "%sEND\n", hex(last).c_str());
  }
};

// The last bytes of screen as ReportingConsole shows them.
std::string screen_end(const std::string& screen) {
  std::string_view last(screen);
  if (last.size() > 48) last.remove_prefix(last.size() - 48);
  return hex(last) + "END";
}

// The screen a fatal end leaves: cleared, then message on lines of its own.
std::string fatal_screen(std::string_view message) { return screen_end("\x1b[2J" + std::string(message)); }

const std::string kLog =
    "junk before\r\n"
    "=== <7> zev.test, ABC01234(Taro) 2 lines\r\n"
    "\x95\x57\x91\xe8: 100% sure\r\n"
    "---\r\n"
    "body one\r\n"
    "body two\r\n"
    "=== <8> zev.test, XYZ(Hana) 1 lines\r\n";

class ReplyFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_ / "log.txt", kLog);
    ASSERT_TRUE(log_.open((dir_ / "log.txt").string()));
    ASSERT_TRUE(log_.seek(5));

    entry_.number = 7;
    std::strcpy(entry_.conference, "zev.test");
    std::strcpy(entry_.author_id, "ABC01234");
    std::strcpy(entry_.author_handle, "Taro");
    std::strcpy(entry_.subject, "100% sure");
    entry_.lines = 2;
    entry_.offset = 13;

    set(settings_.editor, "ed");
    set(settings_.tempfile, temp());
    set(settings_.padfile, pad());
    set(settings_.quote, "> ");
    set(settings_.rpl_in, "In $N\\n");
    set(settings_.rpl_fwd, "[fwd $H]\\n");
    set(settings_.rpl_back, "[back]\\n");
    set(settings_.com_in, "C-in $S\\n");
    set(settings_.com_fwd, "C-fwd\\n");
    set(settings_.com_back, "C-back\\n");

    // The editor: notes what it was given and adds a line.
    console_.on_command = [this](const std::string&) {
      edited_from_ = read_file(temp());
      std::ofstream(temp(), std::ios::binary | std::ios::app) << "my answer\n";
    };
  }

  template <size_t N>
  static void set(char (&field)[N], const std::string& text) {
    ASSERT_LT(text.size(), N);
    std::strcpy(field, text.c_str());
  }
  std::string temp() const { return (dir_ / "reply.txt").string(); }
  std::string pad() const { return (dir_ / "pad.txt").string(); }
  void run(const std::string& keys, QuoteMode mode = QuoteMode::reply) {
    console_.push_keys(keys);
    write_quote(entry_, log_, mode, settings_, console_);
    EXPECT_EQ(console_.keys_left(), 0u);
    EXPECT_EQ(log_.tell(), 5u) << "log position restored";
  }

  testing::TempDir tmp_;
  fs::path dir_{tmp_.path()};
  TextReader log_;
  IndexRecord entry_;
  Settings settings_;
  ScriptedConsole console_;
  std::string edited_from_;
};

TEST_F(ReplyFlowTest, QuitAtTheFirstQuestionDoesNothing) {
  run("q");
  EXPECT_TRUE(console_.commands.empty());
  EXPECT_FALSE(fs::exists(temp()));
  EXPECT_FALSE(fs::exists(pad()));
}

TEST_F(ReplyFlowTest, ReplyWithQuotation) {
  run("yy");
  EXPECT_EQ(edited_from_, "In 7\r\n> body one\r\n> body two\r\n");
  ASSERT_EQ(console_.commands.size(), 1u);
  EXPECT_NE(console_.commands[0].find(temp()), std::string::npos);
  EXPECT_EQ(read_file(pad()), "[fwd Taro]\r\nIn 7\r\n> body one\r\n> body two\r\nmy answer\r\n[back]\r\n");
  EXPECT_FALSE(fs::exists(temp()));
}

TEST_F(ReplyFlowTest, CommentWithoutQuotation) {
  write_file(pad(), "earlier\r\n\x1a");
  run("n\r", QuoteMode::comment);
  EXPECT_EQ(edited_from_, "C-in 100% sure\r\n");
  EXPECT_EQ(read_file(pad()), "earlier\r\nC-fwd\r\nC-in 100% sure\r\nmy answer\r\nC-back\r\n");
  EXPECT_FALSE(fs::exists(temp()));
}

TEST_F(ReplyFlowTest, AnythingButYesAtTheSecondQuestionLeavesThePadfile) {
  for (const char* keys : {"yn", "yq", "y\x1b", "y4\r"}) {
    write_file(pad(), "earlier\r\n");
    run(keys);
    EXPECT_EQ(read_file(pad()), "earlier\r\n") << keys;
    EXPECT_FALSE(fs::exists(temp())) << keys;
  }
  EXPECT_EQ(console_.commands.size(), 4u);
}

TEST_F(ReplyFlowTest, DeletedEntryQuotesNothing) {
  entry_.lines = kLinesDeletedByAuthor;
  run("yy");
  EXPECT_EQ(edited_from_, "In 7\r\n");
}

TEST_F(ReplyFlowTest, ReplyFileGoneAfterTheEditorWritesNothing) {
  console_.on_command = [this](const std::string&) { fs::remove(temp()); };
  for (bool utf8 : {false, true}) {
    console_.utf8 = utf8;
    write_file(pad(), "earlier\r\n\x1a");
    run("yy");
    EXPECT_EQ(read_file(pad()), "earlier\r\n\x1a") << utf8;
    fs::remove(pad());
    run("yy");
    EXPECT_FALSE(fs::exists(pad())) << utf8;
  }
}

TEST_F(ReplyFlowTest, EmptyTempfileSettingUsesAPrivateFile) {
  const fs::path tmp = dir_ / "tmp";
  fs::create_directories(tmp);
  testing::ScopedEnv tmpdir("TMPDIR", tmp.c_str());
  settings_.tempfile[0] = '\0';
  std::string used;
  console_.on_command = [&](const std::string& command) {
    for (const auto& f : fs::directory_iterator(tmp)) used = f.path().string();
    EXPECT_NE(command.find(used), std::string::npos);
    EXPECT_EQ(fs::status(used).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    edited_from_ = read_file(used);
    std::ofstream(used, std::ios::binary | std::ios::app) << "mine\n";
  };
  run("ny");
  EXPECT_EQ(edited_from_, "In 7\r\n");
  EXPECT_EQ(read_file(pad()), "[fwd Taro]\r\nIn 7\r\nmine\r\n[back]\r\n");
  EXPECT_TRUE(fs::is_empty(tmp));
}

// The flow stopped short with a notice: it names what went wrong, waits for
// a key and goes back to the viewer; the PADFILE question is not asked.
void expect_notice(const ScriptedConsole& console, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // The first row of the line, as the box breaks it.
    const std::string first_row = line.substr(0, cut_on_char_boundary(line.data(), line.size(), 37));
    EXPECT_NE(console.output.find(first_row), std::string::npos) << line;
  }
  EXPECT_NE(console.output.find(sjis::kPressAnyKey), std::string::npos);
  EXPECT_EQ(console.output.find(sjis::kAskPadfile), std::string::npos);
}

// What the tempfile setting names, set up carelessly or by someone else:
// refused before anything is written, and nothing is run.
TEST_F(ReplyFlowTest, TempfileThatIsNoFileOfItsOwnIsRefused) {
  write_file(pad(), "my pad\r\n");
  const std::string victim = (dir_ / "victim").string();
  write_file(victim, "victim");
  const struct {
    const char* what;
    std::function<void()> set_up;
    std::string_view message;
  } cases[] = {
      {"a symlink", [&] { fs::create_symlink(victim, temp()); }, sjis::kTempNotRegular},
      {"a pipe", [&] { ASSERT_EQ(0, ::mkfifo(temp().c_str(), 0600)); }, sjis::kTempNotRegular},
      {"the PADFILE", [&] { fs::create_hard_link(pad(), temp()); }, sjis::kTempIsPadLogOrIndex},
      {"the log", [&] { fs::create_hard_link(dir_ / "log.txt", temp()); }, sjis::kTempIsPadLogOrIndex},
  };
  for (const auto& c : cases) {
    fs::remove(temp());
    c.set_up();
    console_.output.clear();
    run("y ");  // the answer, then a key for the notice
    expect_notice(console_, {std::string(c.message), temp()});
    EXPECT_TRUE(console_.commands.empty()) << c.what;
    EXPECT_EQ(read_file(victim), "victim") << c.what;
    EXPECT_EQ(read_file(pad()), "my pad\r\n") << c.what;
    EXPECT_EQ(read_file(dir_ / "log.txt"), kLog) << c.what;
    EXPECT_TRUE(fs::exists(fs::symlink_status(temp()))) << c.what << ": left as it was";
  }
}

// Two ZEVs with one tempfile: the second one waits its turn.
TEST_F(ReplyFlowTest, TempfileHeldByAnotherRunIsLeftAlone) {
  ClaimedFile other;
  ASSERT_EQ(other.claim(temp(), {}), ClaimOutcome::claimed);
  write_file(temp(), "the other one's reply");
  run("y ");
  expect_notice(console_, {std::string(sjis::kTempInUse), temp()});
  EXPECT_TRUE(console_.commands.empty());
  EXPECT_EQ(read_file(temp()), "the other one's reply");
  EXPECT_FALSE(fs::exists(pad()));
}

// A full disk: no cut-off quotation goes to the editor, nothing to the PADFILE.
TEST_F(ReplyFlowTest, ReplyFileThatCannotBeWrittenIsReported) {
  write_file(pad(), "my pad\r\n");
  {
    testing::FileSizeLimit limit(10);
    run("y ");
  }
  expect_notice(console_, {std::string(sjis::kTempWriteFailed), temp()});
  EXPECT_TRUE(console_.commands.empty());
  EXPECT_FALSE(fs::exists(temp())) << "nothing half-made is kept";
  EXPECT_EQ(read_file(pad()), "my pad\r\n");
}

// An editor that could not run is no finished edit: reported, not asked about.
TEST_F(ReplyFlowTest, EditorThatCannotRunIsReported) {
  const struct {
    CommandResult result;
    std::string reason;
  } cases[] = {
      {{true, 0, 127}, std::string(sjis::kExitStatus) + " 127"},
      {{true, 0, 126}, std::string(sjis::kExitStatus) + " 126"},
      {{false, ENOENT, 0}, "/bin/sh: " + std::string(std::strerror(ENOENT))},
  };
  for (const auto& c : cases) {
    console_.output.clear();
    console_.commands.clear();
    console_.command_result = c.result;
    run("y ");
    ASSERT_EQ(console_.commands.size(), 1u);
    expect_notice(console_, {std::string(sjis::kEditorNotRun), console_.commands[0], c.reason});
    EXPECT_FALSE(fs::exists(temp()));
    EXPECT_FALSE(fs::exists(pad()));
  }
  // A utf-8 terminal's editor as well.
  console_.utf8 = true;
  console_.output.clear();
  run("y ");
  expect_notice(console_, {std::string(sjis::kEditorNotRun)});
}

// A UTF-8 terminal: the editor gets the reply file in UTF-8, and private
// files go to a directory of the test's own.
class Utf8ReplyFlowTest : public ReplyFlowTest {
 protected:
  void SetUp() override {
    ReplyFlowTest::SetUp();
    console_.utf8 = true;
    fs::create_directories(scratch());
  }
  std::string scratch() const { return (dir_ / "scratch").string(); }
  // The editor's turns: each one notes the file and appends its text.
  void edits(std::vector<std::string> appended) {
    console_.on_command = [this, appended](const std::string&) {
      seen_.push_back(read_file(temp()));
      std::ofstream(temp(), std::ios::binary | std::ios::app) << appended.at(seen_.size() - 1);
    };
  }

  std::vector<std::string> seen_;
  testing::ScopedEnv tmpdir_{"TMPDIR", scratch().c_str()};
};

TEST_F(Utf8ReplyFlowTest, PadfileGetsTheBytesAShiftJisEditorWouldHaveWritten) {
  set(settings_.rpl_in, to_cp932("$Hさんの記事 表示\\n"));
  edits({"返事です ※①\n"});
  run("yy");
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0], "Taroさんの記事 表示\r\n> body one\r\n> body two\r\n");
  const std::string utf8_pad = read_file(pad());

  // The same reply typed in a Shift-JIS editor on a Shift-JIS terminal.
  fs::remove(pad());
  console_.utf8 = false;
  console_.on_command = [this](const std::string&) {
    std::ofstream(temp(), std::ios::binary | std::ios::app) << to_cp932("返事です ※①\n");
  };
  run("yy");
  EXPECT_EQ(utf8_pad, read_file(pad()));
  EXPECT_EQ(utf8_pad, to_cp932("[fwd Taro]\r\nTaroさんの記事 表示\r\n> body one\r\n> body two\r\n返事です ※①\r\n[back]\r\n"));
  EXPECT_TRUE(fs::is_empty(scratch()));
}

TEST_F(Utf8ReplyFlowTest, UnconvertibleTextIsEditedAgainOrDropped) {
  const std::string note = "\x1b[9;19H3" + std::string(sjis::kLineNotShiftJis);  // In 7, ok, then the emoji
  // Edited again: the second turn takes the emoji out.
  console_.on_command = [this, first = true](const std::string&) mutable {
    seen_.push_back(read_file(temp()));
    if (first) std::ofstream(temp(), std::ios::binary | std::ios::app) << "ok\n🍣 sushi\n";
    else write_file(temp(), "In 7\r\nok\r\nsushi\r\n");
    first = false;
  };
  run("nyy");
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_NE(console_.output.find(note), std::string::npos);
  EXPECT_NE(console_.output.find(sjis::kAskEditAgain), std::string::npos);
  EXPECT_EQ(read_file(pad()), "[fwd Taro]\r\nIn 7\r\nok\r\nsushi\r\n[back]\r\n");

  // Given up: nothing is written, and the PADFILE question is not asked.
  fs::remove(pad());
  console_.output.clear();
  seen_.clear();
  edits({"ok\n🍣 sushi\n"});
  run("nn");
  EXPECT_FALSE(fs::exists(pad()));
  EXPECT_FALSE(fs::exists(temp()));
  EXPECT_EQ(console_.output.find(sjis::kAskPadfile), std::string::npos);
  EXPECT_TRUE(fs::is_empty(scratch()));
}

class ReplyFlowDeathTest : public ReplyFlowTest {
 protected:
  // The PADFILE failure, and where the text was kept.
  std::string kept_in_temp() const {
    return std::string(sjis::kPadOpenFailed) + "\n" + std::string(sjis::kTextKeptIn) + " " + temp() + "\n";
  }
};

TEST_F(ReplyFlowDeathTest, ReplyFileThatCannotBeCreatedIsFatal) {
  set(settings_.tempfile, (dir_ / "no" / "reply.txt").string());
  EXPECT_EXIT(
      {
        ReportingConsole console("y");
        write_quote(entry_, log_, QuoteMode::reply, settings_, console);
      },
      ::testing::ExitedWithCode(1), fatal_screen(std::string(sjis::kTempOpenFailed) + "\n"));
}

// On a terminal the message comes after the alternate screen is left, on
// the user's own screen, where it stays readable.
TEST_F(ReplyFlowDeathTest, FatalMessageIsPrintedOnTheUsersScreen) {
  set(settings_.tempfile, (dir_ / "no" / "reply.txt").string());
  EXPECT_EXIT(
      {
        ReportingConsole console("y");
        console.terminal = true;
        console.enter_alternate_screen();
        write_quote(entry_, log_, QuoteMode::reply, settings_, console);
      },
      ::testing::ExitedWithCode(1), screen_end("\x1b[?1049l" + std::string(sjis::kTempOpenFailed) + "\n"));
}

TEST_F(ReplyFlowDeathTest, UnopenablePadfileIsFatalAndKeepsTheText) {
  set(settings_.padfile, (dir_ / "no" / "pad.txt").string());
  EXPECT_EXIT(
      {
        ReportingConsole console("yy");
        console.on_command = console_.on_command;
        write_quote(entry_, log_, QuoteMode::reply, settings_, console);
      },
      ::testing::ExitedWithCode(1), fatal_screen(kept_in_temp()));
  EXPECT_EQ(read_file(temp()), "In 7\r\n> body one\r\n> body two\r\nmy answer\n");
}

TEST_F(ReplyFlowDeathTest, FailedPadfileWriteIsFatalAndLosesNothing) {
  const std::string before = "earlier\r\n\x1a";
  write_file(pad(), before);
  EXPECT_EXIT(
      {
        ReportingConsole console("yy");
        console.on_command = [this](const std::string&) {
          std::ofstream(temp(), std::ios::binary | std::ios::app) << std::string(4000, 'x') << "\n";
          // From here on no file may grow past 2000 bytes, as on a full disk.
          signal(SIGXFSZ, SIG_IGN);
          rlimit r;
          r.rlim_cur = r.rlim_max = 2000;
          setrlimit(RLIMIT_FSIZE, &r);
        };
        write_quote(entry_, log_, QuoteMode::reply, settings_, console);
      },
      ::testing::ExitedWithCode(1), fatal_screen(kept_in_temp()));
  EXPECT_EQ(read_file(pad()), before);
  EXPECT_EQ(read_file(temp()), "In 7\r\n> body one\r\n> body two\r\n" + std::string(4000, 'x') + "\n");
}

}  // namespace
}  // namespace zev
