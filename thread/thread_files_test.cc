// How the builder treats its files: the one rename, and every way it can fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "index/index_file.h"
#include "platform/file_size_limit_for_test.h"
#include "platform/scripted_console.h"
#include "platform/sjis_texts.h"
#include "thread/test_index_for_test.h"
#include "thread/thread_builder.h"

namespace zev {
namespace {

// The log order differs from the thread order, A 1(0) A 2(1) B 1(0), so an index left alone and a
// threaded one cannot have the same bytes.
const std::vector<TestEntry> kEntries = {{"A", 2, 1}, {"B", 1, 0}, {"A", 1, 0}};

// Every test starts with a three-record index in a directory of its own. original_ keeps its
// bytes, so that a failed run can be shown to have changed nothing.
class ThreadFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_test_index(index_path(), kEntries);
    original_ = read_file(index_path());
  }
  std::string index_path() const { return dir_.file("zev_temp.idx"); }
  std::string tree_path() const { return dir_.file("tree.idx"); }
  // The names in the directory besides the index and the given ones: what
  // the builder left behind.
  std::string leftovers(std::set<std::string> known = {}) const {
    // The builder's new file has a name the test cannot know, so the whole directory is listed
    // instead of one name being looked up. An empty result means nothing was left behind.
    known.insert("zev_temp.idx");
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (known.count(name) == 0) names += name + " ";
    }
    return names;
  }

  TempDir dir_;
  std::string original_;
};

// Opening the index for reading is the first step, so the failure comes before any new file is
// made.
TEST_F(ThreadFilesTest, VanishedIndexCreatesNothing) {
  std::remove(index_path().c_str());
  EXPECT_FALSE(thread_index_file(index_path(), tree_path()));
  EXPECT_FALSE(file_exists(index_path()));
  EXPECT_EQ(leftovers(), "");
}

TEST_F(ThreadFilesTest, TreeThatCannotBeCreatedLeavesIndexWhole) {
  // The directory "missing" does not exist, so the private file cannot be created; by then the
  // index has only been read.
  EXPECT_FALSE(thread_index_file(index_path(), dir_.file("missing/tree.idx")));
  EXPECT_EQ(read_file(index_path()), original_);
}

TEST_F(ThreadFilesTest, ReadOnlyDirectoryLeavesIndexWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only directory";
  // Mode 0555 still lets the index be read but no file be created beside it. The mode is put back
  // before the checks, so the directory is writable again whatever they find.
  ASSERT_EQ(0, ::chmod(dir_.path().c_str(), 0555));
  EXPECT_FALSE(thread_index_file(index_path(), tree_path()));
  ::chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(read_file(index_path()), original_);
  EXPECT_EQ(leftovers(), "");
}

TEST_F(ThreadFilesTest, FailedWriteRemovesPartialTreeAndLeavesIndexWhole) {
  std::vector<TestEntry> many(600, TestEntry{"A", 0, 0});
  // Numbers run from 600 down to 1, the reverse of thread order.
  for (size_t i = 0; i < many.size(); ++i) many[i].number = static_cast<uint16_t>(many.size() - i);
  write_test_index(index_path(), many);
  // original_ still holds the three records from SetUp, so the larger index needs a copy of its
  // own to compare with.
  const std::string before = read_file(index_path());
  // Declared outside the block so that the result outlives the limit, which should cover the
  // builder's work only.
  bool threaded = false;
  {
    // Files may grow to 100 records only; a larger write fails instead of killing us.
    testing::FileSizeLimit limit(100 * kRecordSize);
    // The copy needs 600 records' worth of space and may have 100, so it fails after the new file
    // has been created; that file must be removed again.
    threaded = thread_index_file(index_path(), tree_path(), CopyPlan{16, 2});
  }
  EXPECT_FALSE(threaded);
  EXPECT_EQ(read_file(index_path()), before);
  EXPECT_EQ(leftovers(), "");
}

TEST_F(ThreadFilesTest, PartialLastRecordIsKeptAfterTheThreadedRecords) {
  // Shorter than a record, so dividing the file size by kRecordSize still gives three records, and
  // these bytes are copied behind them as they are.
  const std::string tail = "partial record";
  write_file(index_path(), original_ + tail);
  ASSERT_TRUE(thread_index_file(index_path(), tree_path()));
  const std::string after = read_file(index_path());
  ASSERT_EQ(after.size(), original_.size() + tail.size());
  EXPECT_EQ(after.substr(original_.size()), tail);
  EXPECT_EQ(describe_index(index_path()), "A 1(0) A 2(1) B 1(0)");
}

TEST_F(ThreadFilesTest, IndexWithoutAWholeRecordStaysAsItIs) {
  write_file(index_path(), "short");
  // With less than one record there is nothing to order, which counts as success; the builder
  // returns before it creates a file.
  EXPECT_TRUE(thread_index_file(index_path(), tree_path()));
  EXPECT_EQ(read_file(index_path()), "short");
  EXPECT_EQ(leftovers(), "");
}

// The new order goes into a file of a name no one could plant beforehand;
// whatever stands under the fixed name is neither written through nor
// touched.
TEST_F(ThreadFilesTest, PlantedTreeNameIsNeverWrittenThroughNorTouched) {
  const std::string elsewhere = dir_.file("elsewhere");
  write_file(elsewhere, "keep me");
  ASSERT_EQ(0, ::symlink(elsewhere.c_str(), tree_path().c_str()));
  ASSERT_TRUE(thread_index_file(index_path(), tree_path()));
  EXPECT_EQ(read_file(elsewhere), "keep me");
  EXPECT_EQ(describe_index(index_path()), "A 1(0) A 2(1) B 1(0)");
  // The test made both of these names itself, so they are not leftovers.
  EXPECT_EQ(leftovers({"elsewhere", "tree.idx"}), "");
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report on "elsewhere".
  ASSERT_EQ(0, ::lstat(tree_path().c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The replacement brings the mode of the newly created file with it, whatever mode the former
  // index had.
  ASSERT_EQ(0, ::stat(index_path().c_str(), &st));
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the threaded index is private";
}

// Runs build_threads with the working directory set to dir.
void build_threads_in(const std::string& dir, ScriptedConsole& console, ScanListener* progress = nullptr) {
  // build_threads names its files relative to the working directory, which belongs to the whole
  // process, so the former one is kept and restored. A failed ASSERT here leaves only this helper,
  // not the test that called it.
  char previous[4096];
  ASSERT_NE(nullptr, ::getcwd(previous, sizeof previous));
  ASSERT_EQ(0, ::chdir(dir.c_str()));
  build_threads(console, progress);
  ASSERT_EQ(0, ::chdir(previous));
}

// What a listener heard, in order: "started N", "reached N", "finished".
struct HeardProgress : ScanListener {
  void scan_started(uint64_t size) override { heard.push_back("started " + std::to_string(size)); }
  void scan_reached(uint64_t at) override { heard.push_back("reached " + std::to_string(at)); }
  void scan_finished() override { heard.push_back("finished"); }
  std::vector<std::string> heard;
};

TEST_F(ThreadFilesTest, BuildThreadsTellsItsListenerHowFarItGotAndPrintsNothing) {
  // 9000 records make three windows, 4096 + 4096 + 808, so the copy is more than a single step.
  std::vector<TestEntry> many(9000, TestEntry{"A", 0, 0});
  for (size_t i = 0; i < many.size(); ++i) many[i].number = static_cast<uint16_t>(many.size() - i);
  write_test_index(index_path(), many);
  const uint64_t size = many.size() * kRecordSize;
  ScriptedConsole console;
  HeardProgress progress;
  build_threads_in(dir_.path(), console, &progress);
  EXPECT_EQ(console.output, "");
  // Read, then copied in windows of 4096 records: the calling thread tells
  // of the windows it wrote itself (other workers take some), and of all.
  ASSERT_GE(progress.heard.size(), 4u);
  // The work is counted as twice the index size: reading fills the first half, copying the second.
  EXPECT_EQ(progress.heard[0], "started " + std::to_string(2 * size));
  EXPECT_EQ(progress.heard[1], "reached " + std::to_string(size));
  EXPECT_EQ(progress.heard[progress.heard.size() - 2], "reached " + std::to_string(2 * size));
  EXPECT_EQ(progress.heard.back(), "finished");
  // Twelve characters reach just past the depth of the second record, enough to show that the
  // reversed log was put in number order.
  EXPECT_EQ(describe_index(index_path()).substr(0, 12), "A 1(0) A 2(0");
}

TEST_F(ThreadFilesTest, BuildThreadsPrintsItsLineAndRewritesTheWorkingIndex) {
  ScriptedConsole console;
  build_threads_in(dir_.path(), console);
  EXPECT_EQ(console.output, std::string(sjis::kThreading) + "\n");
  EXPECT_EQ(describe_index(index_path()), "A 1(0) A 2(1) B 1(0)");
  EXPECT_EQ(leftovers(), "");
}

TEST_F(ThreadFilesTest, BuildThreadsWithoutAnIndexGoesOn) {
  std::remove(index_path().c_str());
  ScriptedConsole console;
  build_threads_in(dir_.path(), console);
  // The line is printed before the index is opened, so it appears even when there is nothing to
  // thread. build_threads returns no result; only the directory shows the outcome.
  EXPECT_EQ(console.output, std::string(sjis::kThreading) + "\n");
  EXPECT_FALSE(file_exists(index_path()));
  EXPECT_EQ(leftovers(), "");
}

}  // namespace
}  // namespace zev
