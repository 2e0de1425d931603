#include "platform/binary_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/file_size_limit_for_test.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

class BinaryFileTest : public ::testing::Test {
 protected:
  std::string path(const char* name) { return tmp_.file(name); }
  void put(const std::string& p, const std::string& bytes) { testing::write_file(p, bytes); }
  std::string slurp(const std::string& p) { return testing::read_file(p); }

  testing::TempDir tmp_;
  std::string dir_ = tmp_.path();
};

TEST_F(BinaryFileTest, EveryByteRoundTripsUntranslated) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += "\r\n\n\r\x1A\x1A";
  BinaryFile out;
  ASSERT_TRUE(out.open(path("f"), OpenMode::create));
  ASSERT_TRUE(out.write(bytes.data(), bytes.size()));
  EXPECT_EQ(out.tell(), bytes.size());
  EXPECT_EQ(out.size(), bytes.size()) << "buffered bytes count in the size";
  ASSERT_TRUE(out.close());
  EXPECT_EQ(slurp(path("f")), bytes);

  BinaryFile in;
  ASSERT_TRUE(in.open(path("f"), OpenMode::read));
  std::string back(bytes.size(), '\0');
  ASSERT_TRUE(in.read_exact(back.data(), back.size()));
  EXPECT_EQ(back, bytes);
  char more;
  EXPECT_EQ(in.read(&more, 1), 0) << "end of file";
  EXPECT_FALSE(in.read_exact(&more, 1));
}

TEST_F(BinaryFileTest, OpenModes) {
  struct Case {
    OpenMode mode;
    bool exists;
    bool opens;
    std::string contents_after;  // of the file after open and close
  };
  const Case cases[] = {
      {OpenMode::read, false, false, ""},
      {OpenMode::read, true, true, "old"},
      {OpenMode::create, false, true, ""},
      {OpenMode::create, true, true, ""},
      {OpenMode::read_write, false, false, ""},
      {OpenMode::read_write, true, true, "old"},
      {OpenMode::create_private, false, true, ""},
      {OpenMode::create_private, true, false, "old"},
      {OpenMode::create_shared, false, true, ""},
      {OpenMode::create_shared, true, false, "old"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path("m"));
    if (c.exists) put(path("m"), "old");
    BinaryFile f;
    EXPECT_EQ(f.open(path("m"), c.mode), c.opens) << static_cast<int>(c.mode) << " " << c.exists;
    EXPECT_TRUE(f.close());
    if (c.opens || c.exists) {
      EXPECT_EQ(slurp(path("m")), c.contents_after) << static_cast<int>(c.mode);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path("m")));
    }
  }
  BinaryFile ro;
  ASSERT_TRUE(ro.open(path("m"), OpenMode::read));
  EXPECT_FALSE(ro.write("x", 1) && ro.flush()) << "a read-only file takes no writes";
}

// A name planted as a symlink, dangling or not, is never written through,
// and a file made new is this user's alone unless asked otherwise.
TEST_F(BinaryFileTest, NewFilesAreNeverMadeThroughALink) {
  put(path("victim"), "keep");
  ASSERT_EQ(0, ::symlink(path("victim").c_str(), path("link").c_str()));
  ASSERT_EQ(0, ::symlink(path("nothing").c_str(), path("dangling").c_str()));
  for (OpenMode mode : {OpenMode::create_private, OpenMode::create_shared}) {
    BinaryFile f;
    EXPECT_FALSE(f.open(path("link"), mode));
    EXPECT_FALSE(f.open(path("dangling"), mode));
  }
  EXPECT_EQ(slurp(path("victim")), "keep");
  EXPECT_FALSE(std::filesystem::exists(path("nothing")));

  const mode_t old_mask = ::umask(022);
  BinaryFile priv, shared;
  ASSERT_TRUE(priv.open(path("private"), OpenMode::create_private));
  ASSERT_TRUE(shared.open(path("shared"), OpenMode::create_shared));
  ::umask(old_mask);
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(path("private")).permissions(), perms::owner_read | perms::owner_write);
  EXPECT_EQ(std::filesystem::status(path("shared")).permissions(),
            perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
}

// Random reads, writes, seeks, truncations and flushes, in sizes around
// the buffer sizes, against a plain string: every read sees every earlier
// write, positions are always the logical ones, and the file ends equal.
TEST_F(BinaryFileTest, BufferedAccessMatchesPlainModel) {
  std::mt19937 rng(254);
  std::string model;
  BinaryFile f;
  ASSERT_TRUE(f.open(path("r"), OpenMode::create_private));
  uint64_t pos = 0;
  const size_t sizes[] = {1, 254, 4095, 4097, 65535, 65536, 70000};
  // Around the size that goes out unbuffered after nothing, and the buffer's
  // own size; 4096 records is what the scan writes at a time.
  const size_t write_buffer_sizes[] = {(size_t{1} << 18) - 1, size_t{1} << 18, 4096 * 254,
                                       (size_t{1} << 20) - 1, size_t{1} << 20, (size_t{1} << 20) + 1};
  for (int step = 0; step < 3000; ++step) {
    size_t n = rng() % 3 == 0 ? 1 + rng() % 300 : sizes[rng() % 7];
    if (rng() % 100 == 0) n = write_buffer_sizes[rng() % 6];
    switch (rng() % 8) {
      case 0:
      case 1: {  // write
        std::string bytes(n, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        ASSERT_TRUE(f.write(bytes.data(), n));
        if (model.size() < pos + n) model.resize(pos + n, '\0');
        model.replace(pos, n, bytes);
        pos += n;
        break;
      }
      case 2:
      case 3:
      case 4: {  // read
        std::string got(n, '\0');
        long long r = f.read(got.data(), n);
        size_t want = pos < model.size() ? std::min(n, model.size() - pos) : 0;
        ASSERT_EQ(r, static_cast<long long>(want)) << "step " << step;
        ASSERT_EQ(got.substr(0, want), want > 0 ? model.substr(pos, want) : "") << "step " << step;
        pos += want;
        break;
      }
      case 5:  // seek, now and then beyond the end
        pos = model.empty() ? 0 : rng() % (model.size() + 300);
        if (rng() % 4 == 0) pos = (pos / 254) * 254;
        ASSERT_TRUE(f.seek(pos));
        break;
      case 6:
        if (rng() % 8 == 0) {
          size_t length = model.empty() ? 0 : rng() % (model.size() + 100);
          ASSERT_TRUE(f.truncate(length));
          model.resize(length, '\0');
        } else if (rng() % 2 == 0) {
          ASSERT_TRUE(f.seek_end());
          pos = model.size();
        } else {
          ASSERT_TRUE(f.flush());
        }
        break;
      case 7: {  // the thread builder's marking: read a record, rewrite it in place
        if (pos + 254 > model.size()) break;
        char record[254];
        ASSERT_TRUE(f.read_exact(record, 254));
        ASSERT_EQ(std::string(record, 254), model.substr(pos, 254));
        record[0] = static_cast<char>(rng());
        ASSERT_TRUE(f.seek(pos));
        ASSERT_TRUE(f.write(record, 254));
        model[pos] = record[0];
        pos += 254;
        break;
      }
    }
    ASSERT_EQ(f.tell(), pos) << "step " << step;
    ASSERT_EQ(f.size(), model.size()) << "step " << step;
  }
  ASSERT_TRUE(f.close());
  EXPECT_TRUE(slurp(path("r")) == model);
}

// A full disk or a file-size limit: the failure shows at the latest at
// flush and close, and every write after it fails too.
TEST_F(BinaryFileTest, WriteFailureIsReported) {
  struct Case {
    const char* name;
    size_t record;  // bytes per write
  };
  const Case cases[] = {{"records", 254}, {"large writes", 300000}};
  for (const Case& c : cases) {
    for (bool limited : {false, true}) {
      std::string target = limited ? path("limited") : "/dev/full";
      std::filesystem::remove(path("limited"));
      BinaryFile f;
      ASSERT_TRUE(f.open(target, OpenMode::create));
      std::string record(c.record, 'r');
      bool all_written = true;
      {
        std::optional<testing::FileSizeLimit> limit;
        if (limited) limit.emplace(100000);
        for (int i = 0; i < 2000 && all_written; ++i) all_written = f.write(record.data(), record.size());
        EXPECT_FALSE(all_written && f.flush()) << c.name << " " << target;
        EXPECT_FALSE(f.write("x", 1)) << "the failure stays";
        EXPECT_FALSE(f.flush());
        EXPECT_FALSE(f.close()) << c.name << " " << target;
      }
      if (limited) {
        EXPECT_LE(std::filesystem::file_size(path("limited")), 100000u);
      }
    }
  }
}

// Space set aside changes neither the size nor what reads return, and the
// writes into it land where they are made.
TEST_F(BinaryFileTest, ReservedSpaceKeepsSizeAndContents) {
  BinaryFile f;
  ASSERT_TRUE(f.open(path("r"), OpenMode::create));
  ASSERT_TRUE(f.write("head", 4));
  ASSERT_TRUE(f.flush());
  ASSERT_TRUE(f.reserve(1 << 20));
  EXPECT_EQ(f.size(), 4u);
  EXPECT_EQ(std::filesystem::file_size(path("r")), 4u);
  ASSERT_TRUE(f.write_at(300000, "far", 3));
  ASSERT_TRUE(f.close());
  std::string expected = "head" + std::string(300000 - 4, '\0') + "far";
  EXPECT_EQ(slurp(path("r")), expected);
  struct stat st {};
  ASSERT_EQ(::stat(path("r").c_str(), &st), 0);
  EXPECT_GE(st.st_blocks * 512, 1 << 20) << "the space is taken beyond the end";

  // A range further on, and all of it given back by a cut to the size.
  ASSERT_TRUE(f.open(path("r"), OpenMode::read_write));
  ASSERT_TRUE(f.reserve(3 << 20, 2 << 20));
  ASSERT_EQ(::stat(path("r").c_str(), &st), 0);
  EXPECT_GE(st.st_blocks * 512, 2 << 20);
  ASSERT_TRUE(f.truncate(f.size()));
  ASSERT_TRUE(f.close());
  ASSERT_EQ(::stat(path("r").c_str(), &st), 0);
  EXPECT_LT(st.st_blocks * 512, 1 << 20);
  EXPECT_EQ(slurp(path("r")), expected);
  EXPECT_FALSE(f.reserve(4096)) << "closed";

  BinaryFile closed;
  EXPECT_FALSE(closed.reserve(4096));
}

TEST_F(BinaryFileTest, CloseReportsAFailedBufferedWrite) {
  BinaryFile f;
  ASSERT_TRUE(f.open("/dev/full", OpenMode::create));
  EXPECT_TRUE(f.write("abc", 3)) << "still in the buffer";
  EXPECT_FALSE(f.close());
}

}  // namespace
}  // namespace zev
