#include "platform/claimed_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

class ClaimedFileTest : public testing::InTempDir {
 protected:
  static FileIdentity identity(const std::string& path) {
    FileIdentity id;
    EXPECT_TRUE(identity_of_path(path, id)) << path;
    return id;
  }
  // The names in the directory, sorted, as "a b c".
  static std::string names() {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(".")) all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    std::string out;
    for (const auto& n : all) out += (out.empty() ? "" : " ") + n;
    return out;
  }
};

// What stands under the name decides: replaced when it is a leftover file,
// left exactly as it was otherwise.
TEST_F(ClaimedFileTest, WhatStandsUnderTheName) {
  struct Case {
    const char* what;
    std::function<void()> set_up;
    ClaimOutcome outcome;
    std::string names_after;
  } cases[] = {
      {"nothing", [] {}, ClaimOutcome::claimed, "pad reply victim"},
      {"a leftover", [] { write_file("reply", "old text"); }, ClaimOutcome::claimed, "pad reply victim"},
      {"a symlink", [] { fs::create_symlink("victim", "reply"); }, ClaimOutcome::not_regular, "pad reply victim"},
      {"a dangling symlink", [] { fs::create_symlink("made", "reply"); }, ClaimOutcome::not_regular,
       "pad reply victim"},
      {"a pipe", [] { ASSERT_EQ(0, ::mkfifo("reply", 0600)); }, ClaimOutcome::not_regular, "pad reply victim"},
      {"a directory", [] { fs::create_directory("reply"); }, ClaimOutcome::not_regular, "pad reply victim"},
      {"the PADFILE's other name", [] { fs::create_hard_link("pad", "reply"); }, ClaimOutcome::same_as_other,
       "pad reply victim"},
  };
  for (const Case& c : cases) {
    fs::remove_all("reply");
    write_file("victim", "victim");
    write_file("pad", "pad");
    c.set_up();
    ClaimedFile file;
    EXPECT_EQ(file.claim("reply", {identity("pad")}), c.outcome) << c.what;
    EXPECT_EQ(names(), c.names_after) << c.what << ": no file made beside it";
    EXPECT_EQ(read_file("victim"), "victim") << c.what;
    EXPECT_EQ(read_file("pad"), "pad") << c.what;
    if (c.outcome == ClaimOutcome::claimed) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("reply"))) << c.what;
      EXPECT_EQ(fs::file_size("reply"), 0u) << c.what;
      EXPECT_EQ(fs::status("reply").permissions(), fs::perms::owner_read | fs::perms::owner_write) << c.what;
    }
  }
  EXPECT_FALSE(fs::exists("made"));
}

TEST_F(ClaimedFileTest, OneHolderAtATime) {
  ClaimedFile first;
  ASSERT_EQ(first.claim("reply", {}), ClaimOutcome::claimed);
  BinaryFile out;
  ASSERT_TRUE(first.open_for_writing(out));
  ASSERT_TRUE(out.write("mine", 4));
  ASSERT_TRUE(out.close());

  ClaimedFile second;
  EXPECT_EQ(second.claim("reply", {}), ClaimOutcome::in_use);
  EXPECT_EQ(read_file("reply"), "mine") << "the holder's text is untouched";
  second.release();
  EXPECT_TRUE(fs::exists("reply")) << "releasing what it never held removes nothing";

  first.release();
  EXPECT_FALSE(fs::exists("reply"));
  EXPECT_EQ(second.claim("reply", {}), ClaimOutcome::claimed);
}

// A holder that ended without releasing (a crash) leaves a plain leftover.
TEST_F(ClaimedFileTest, AnEndedHoldersFileIsALeftover) {
  {
    ClaimedFile gone;
    ASSERT_EQ(gone.claim("reply", {}), ClaimOutcome::claimed);
  }
  ASSERT_TRUE(fs::exists("reply"));
  ClaimedFile next;
  EXPECT_EQ(next.claim("reply", {}), ClaimOutcome::claimed);
}

// An editor that saves by writing a new file and renaming it over the old
// one: the holder takes the new file, and keeps others out of it.
TEST_F(ClaimedFileTest, ReclaimFollowsAnEditorsRename) {
  ClaimedFile holder;
  ASSERT_EQ(holder.claim("reply", {}), ClaimOutcome::claimed);
  write_file("reply.new", "edited");
  fs::rename("reply.new", "reply");
  EXPECT_EQ(holder.reclaim(), ClaimOutcome::claimed);
  ClaimedFile other;
  EXPECT_EQ(other.claim("reply", {}), ClaimOutcome::in_use);
  EXPECT_EQ(read_file("reply"), "edited");

  // Taken by another run while the editor had it: not the holder's any more.
  holder.release();
  ASSERT_EQ(other.claim("reply", {}), ClaimOutcome::claimed);
  ClaimedFile late;
  ASSERT_EQ(late.claim("elsewhere", {}), ClaimOutcome::claimed);
  write_file("swap", "x");
  fs::rename("swap", "elsewhere");
  ClaimedFile thief;
  ASSERT_EQ(thief.claim("elsewhere", {}), ClaimOutcome::claimed);
  EXPECT_EQ(late.reclaim(), ClaimOutcome::in_use);
  late.release();
  EXPECT_TRUE(fs::exists("elsewhere")) << "the other run's file stays";

  // A symlink put in its place is not followed.
  ClaimedFile linked;
  ASSERT_EQ(linked.claim("third", {}), ClaimOutcome::claimed);
  fs::remove("third");
  fs::create_symlink("reply", "third");
  EXPECT_EQ(linked.reclaim(), ClaimOutcome::not_regular);
  BinaryFile out;
  EXPECT_FALSE(linked.open_for_writing(out)) << "the link leads to another file";
}

}  // namespace
}  // namespace zev
