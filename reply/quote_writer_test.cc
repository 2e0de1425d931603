#include "reply/quote_writer.h"

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "index/index_file.h"
#include "platform/file_size_limit_for_test.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// The files alone, without questions or editor: what each mode writes.
class QuoteWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(log_path(), "=== <3> zev.test, AB(Ken) 1 lines\r\n---\r\nthe body\r\n");
    ASSERT_TRUE(log_.open(log_path()));
    entry_.number = 3;
    std::strcpy(entry_.author_handle, "Ken");
    entry_.lines = 1;
    std::strcpy(settings_.quote, "| ");
    std::strcpy(settings_.padfile, pad().c_str());
    std::strcpy(settings_.rpl_in, "R$N\\n");
    std::strcpy(settings_.rpl_fwd, "R>\\n");
    std::strcpy(settings_.rpl_back, "R<\\n");
    std::strcpy(settings_.com_in, "C$H\\n");
    std::strcpy(settings_.com_fwd, "C>\\n");
    std::strcpy(settings_.com_back, "C<\\n");
  }
  std::string log_path() const { return (dir_ / "log.txt").string(); }
  std::string reply() const { return (dir_ / "reply.txt").string(); }
  std::string pad() const { return (dir_ / "pad.txt").string(); }

  testing::TempDir tmp_;
  fs::path dir_{tmp_.path()};
  TextReader log_;
  IndexRecord entry_;
  Settings settings_;
};

TEST_F(QuoteWriterTest, ReplyFileHoldsTheModesHeadingAndTheQuotationWhenAsked) {
  struct Case {
    QuoteMode mode;
    bool quote;
    std::string file;
  };
  const Case cases[] = {
      {QuoteMode::reply, true, "R3\r\n| the body\r\n"},
      {QuoteMode::reply, false, "R3\r\n"},
      {QuoteMode::comment, true, "CKen\r\n| the body\r\n"},
  };
  for (const Case& c : cases) {
    ClaimedFile file;
    ASSERT_EQ(claim_reply_file(file, reply(), settings_, log_), ClaimOutcome::claimed);
    ASSERT_TRUE(write_reply_file(entry_, log_, c.mode, c.quote, file, settings_));
    EXPECT_EQ(read_file(reply()), c.file);
  }
}

TEST_F(QuoteWriterTest, ReplyFileThatCannotBeCreatedIsReported) {
  ClaimedFile file;
  EXPECT_EQ(claim_reply_file(file, (dir_ / "no" / "r.txt").string(), settings_, log_), ClaimOutcome::failed);
}

// A full disk: the heading or the quotation cut off must not go to the
// editor as if it were whole.
TEST_F(QuoteWriterTest, FailedWritesOfTheReplyFileAreReported) {
  std::strcpy(settings_.rpl_in, std::string(200, 'h').c_str());
  for (rlim_t room : {rlim_t{0}, rlim_t{100}, rlim_t{205}}) {  // heading, or quotation, cut off
    ClaimedFile file;
    ASSERT_EQ(claim_reply_file(file, reply(), settings_, log_), ClaimOutcome::claimed);
    testing::FileSizeLimit limit(room);
    EXPECT_FALSE(write_reply_file(entry_, log_, QuoteMode::reply, true, file, settings_)) << room;
  }
}

// The tempfile setting naming the PADFILE or the log by another name.
TEST_F(QuoteWriterTest, ReplyFileIsNeverThePadfileOrTheLog) {
  write_file(pad(), "my pad");
  for (const std::string& other : {pad(), log_path()}) {
    fs::remove(reply());
    fs::create_hard_link(other, reply());
    ClaimedFile file;
    EXPECT_EQ(claim_reply_file(file, reply(), settings_, log_), ClaimOutcome::same_as_other) << other;
  }
  EXPECT_EQ(read_file(pad()), "my pad");

  // One path for both, the PADFILE not made yet.
  fs::remove(pad());
  fs::remove(reply());
  ClaimedFile file;
  EXPECT_EQ(claim_reply_file(file, pad(), settings_, log_), ClaimOutcome::same_as_other);
  EXPECT_FALSE(fs::exists(pad()));
}

// The tempfile setting naming this run's index, which the list and the
// viewer go on reading by its name.
TEST_F(QuoteWriterTest, ReplyFileIsNeverTheIndex) {
  struct InDir {
    fs::path old = fs::current_path();
    explicit InDir(const fs::path& dir) { fs::current_path(dir); }
    ~InDir() { fs::current_path(old); }
  } in_dir(dir_);
  write_file(kIndexFileName, "records");
  fs::create_hard_link(kIndexFileName, reply());
  for (const std::string& path : {std::string(kIndexFileName), (dir_ / kIndexFileName).string(), reply()}) {
    ClaimedFile file;
    EXPECT_EQ(claim_reply_file(file, path, settings_, log_), ClaimOutcome::same_as_other) << path;
  }
  EXPECT_EQ(read_file(kIndexFileName), "records");
}

TEST_F(QuoteWriterTest, PadfileGetsTheEditedTextBetweenTheModesTemplates) {
  write_file(reply(), "text\n");
  EXPECT_EQ(append_reply_to_padfile(entry_, QuoteMode::comment, reply(), settings_), PadfileResult::appended);
  EXPECT_EQ(append_reply_to_padfile(entry_, QuoteMode::reply, reply(), settings_), PadfileResult::appended);
  EXPECT_EQ(read_file(pad()), "C>\r\ntext\r\nC<\r\nR>\r\ntext\r\nR<\r\n");
  std::strcpy(settings_.padfile, (dir_ / "no" / "pad.txt").c_str());
  EXPECT_EQ(append_reply_to_padfile(entry_, QuoteMode::reply, reply(), settings_), PadfileResult::failed);
}

TEST_F(QuoteWriterTest, TempfileSettingNamesTheReplyFile) {
  std::strcpy(settings_.tempfile, reply().c_str());
  EXPECT_EQ(reply_file_path(settings_), reply());
}

}  // namespace
}  // namespace zev
