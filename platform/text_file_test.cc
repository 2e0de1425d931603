#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

using namespace std::string_literals;

// Reading byte by byte as text mode defines it: CR dropped, 0x1A left
// unread as the end, at most max bytes, stopping after a line end. The
// reader must give the same pieces and the same positions.
struct ModelPiece {
  std::string bytes;
  size_t next = 0;
};

ModelPiece model_read(const std::string& file, size_t pos, size_t max) {
  ModelPiece p;
  while (p.bytes.size() < max && pos < file.size()) {
    char c = file[pos];
    if (c == '\x1A') break;
    ++pos;
    if (c == '\r') continue;
    p.bytes += c;
    if (c == '\n') break;
  }
  p.next = pos;
  return p;
}

class TextReaderTest : public ::testing::Test {
 protected:
  std::string make_file(const std::string& bytes) {
    std::string path = dir_ + "/f" + std::to_string(files_++);
    testing::write_file(path, bytes);
    return path;
  }

  std::string slurp(const std::string& path) { return testing::read_file(path); }

  // Reads pieces from the reader's position and from the model's until the
  // text ends, checking bytes, status and position of each.
  void expect_matches_model(TextReader& reader, const std::string& file, size_t pos, size_t max) {
    std::vector<char> buf(max + 1);
    for (;;) {
      ModelPiece want = model_read(file, pos, max);
      size_t length = 99;
      ReadStatus status = reader.read_line(buf.data(), max, length);
      ASSERT_EQ(std::string(buf.data(), length), want.bytes) << "from " << pos << " max " << max;
      ASSERT_EQ(buf[length], '\0');
      ASSERT_EQ(status, want.bytes.empty() ? ReadStatus::end : ReadStatus::ok) << "from " << pos;
      ASSERT_EQ(reader.tell(), want.next) << "from " << pos << " max " << max;
      if (want.bytes.empty()) return;
      pos = want.next;
    }
  }

  testing::TempDir tmp_;
  std::string dir_ = tmp_.path();
  int files_ = 0;
};

TEST_F(TextReaderTest, PiecesOfLinesAsTextModeReadsThem) {
  struct Case {
    std::string file;
    size_t max;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"ab\r\ncd\r\n", 255, {"ab\n", "cd\n"}},
      {"a\rb\r\r\n\r", 255, {"ab\n"}},                      // lone CRs vanish
      {"ab\ncd", 255, {"ab\n", "cd"}},                      // LF alone; last line without end
      {"abcdef\r\n", 4, {"abcd", "ef\n"}},                  // a long line in pieces
      {"abcd\r\nx", 4, {"abcd", "\n", "x"}},                // line end of a full piece comes alone
      {"a\r\r\r\nb", 1, {"a", "\n", "b"}},
      {"ab\x1A" "cd\r\n", 255, {"ab"}},                      // 0x1A ends the text
      {"\x1A" "abc", 255, {}},
      {"\r\r\r", 255, {}},
      {"", 255, {}},
      {"\n\n", 255, {"\n", "\n"}},
      {"\x0B\x0C\x1B\x1D\x2A\x8A\x8D\x9A\xFA\x00z\n"s, 255, {"\x0B\x0C\x1B\x1D\x2A\x8A\x8D\x9A\xFA\x00z\n"s}},
      {"\x88\x9F\x82\xA0\r\n", 3, {"\x88\x9F\x82", "\xA0\n"}},  // cut by bytes, not characters
      {std::string(300, 'x') + "\r\n", 255, {std::string(255, 'x'), std::string(45, 'x') + "\n"}},
      {std::string(200, 'y') + "\r\n", 255, {std::string(200, 'y') + "\n"}},
      {std::string(170, 'z') + "\r\n", 80, {std::string(80, 'z'), std::string(80, 'z'), "zzzzzzzzzz\n"}},
  };
  for (const Case& c : cases) {
    TextReader reader;
    ASSERT_TRUE(reader.open(make_file(c.file)));
    std::vector<std::string> got;
    std::vector<char> buf(c.max + 1);
    size_t length = 0;
    ReadStatus status;
    while ((status = reader.read_line(buf.data(), c.max, length)) == ReadStatus::ok) got.emplace_back(buf.data(), length);
    EXPECT_EQ(status, ReadStatus::end);
    EXPECT_EQ(got, c.pieces) << "file " << ::testing::PrintToString(c.file) << " max " << c.max;
    EXPECT_EQ(reader.read_line(buf.data(), c.max, length), ReadStatus::end) << "the end stays the end";
  }
}

// Every raw position of a small file, CR bytes, 0x1A bytes and positions
// beyond the end included: seeking there resumes exactly as the model does,
// both with the buffer fresh and with it already holding the file.
TEST_F(TextReaderTest, SeekToAnyRawPositionResumesThere) {
  const std::string file = "ab\r\n\rc\x1A" "d\r\r\nef\n\x1A\x1A" "gh\r\n\r" + std::string(140, 'L') + "\r\n";
  std::string path = make_file(file);
  TextReader fresh;
  TextReader warm;
  for (size_t max : std::initializer_list<size_t>{1, 2, 3, 100, 255}) {
    for (size_t pos = 0; pos <= file.size() + 2; ++pos) {
      ASSERT_TRUE(fresh.open(path));
      ASSERT_TRUE(fresh.seek(pos));
      EXPECT_EQ(fresh.tell(), pos);
      expect_matches_model(fresh, file, pos, max);

      ASSERT_TRUE(warm.open(path));
      char buf[256];
      size_t length;
      warm.read_line(buf, 255, length);
      ASSERT_TRUE(warm.seek(pos));
      expect_matches_model(warm, file, pos, max);
    }
  }
}

// A CR LF, a lone CR and a 0x1A at every offset around the end of the
// buffer: the buffer is made to end at each byte of the pattern in turn.
TEST_F(TextReaderTest, BufferBoundaryInsideCrLfAndTextEnd) {
  const std::string pattern = "x\r\n\r\r\ny\r\x1A" "z\n";
  std::string file(kTextReaderBufferSize, 'a');
  file += pattern + "tail\r\n";
  std::string path = make_file(file);
  for (size_t shift = 0; shift <= pattern.size(); ++shift) {
    for (size_t max : std::initializer_list<size_t>{1, 3, 80}) {
      TextReader reader;
      ASSERT_TRUE(reader.open(path));
      ASSERT_TRUE(reader.seek(shift));  // the buffer then runs up to shift + its size
      char buf[81];
      size_t length;
      ASSERT_EQ(reader.read_line(buf, 80, length), ReadStatus::ok);
      size_t near = kTextReaderBufferSize - 5;
      ASSERT_TRUE(reader.seek(near));
      expect_matches_model(reader, file, near, max);
      size_t after_end = file.find('\x1A') + 1;
      ASSERT_TRUE(reader.seek(after_end));
      expect_matches_model(reader, file, after_end, max);
    }
  }
}

// Several MiB of random bytes rich in CR, LF and 0x1A: the reader agrees
// with the model everywhere, including after passing each 0x1A by a seek,
// and every told position, sought again in random order, gives back the
// same piece, whether it lies in the buffer or far from it.
TEST_F(TextReaderTest, LargeRandomTextAndTellSeekRoundTrip) {
  std::mt19937 rng(20261220);
  std::string file(5 * kTextReaderBufferSize / 2, '\0');
  for (char& c : file) {
    auto r = static_cast<unsigned>(rng() % 1000);
    c = r < 60 ? '\r' : r < 120 ? '\n' : static_cast<char>(rng() % 256);
    if (c == '\x1A' && rng() % 64 != 0) c = 'q';  // keep 0x1A rare
  }
  std::string path = make_file(file);
  for (size_t max : std::initializer_list<size_t>{2, 80, 255}) {
    TextReader reader;
    ASSERT_TRUE(reader.open(path));
    std::vector<std::pair<uint64_t, std::string>> told;
    std::vector<char> buf(max + 1);
    size_t pos = 0;
    while (pos < file.size()) {
      ModelPiece want = model_read(file, pos, max);
      size_t length = 0;
      ReadStatus status = reader.read_line(buf.data(), max, length);
      ASSERT_EQ(std::string(buf.data(), length), want.bytes) << "at " << pos;
      ASSERT_EQ(reader.tell(), want.next);
      if (status == ReadStatus::end) {
        ASSERT_TRUE(want.next >= file.size() || file[want.next] == '\x1A');
        pos = want.next + 1;
        ASSERT_TRUE(reader.seek(pos));
        continue;
      }
      if (told.size() < 200000) told.emplace_back(pos, want.bytes);
      pos = want.next;
    }
    std::shuffle(told.begin(), told.end(), rng);
    told.resize(std::min<size_t>(told.size(), 3000));
    for (const auto& [at, bytes] : told) {
      ASSERT_TRUE(reader.seek(at));
      size_t length = 0;
      ASSERT_EQ(reader.read_line(buf.data(), max, length), ReadStatus::ok);
      ASSERT_EQ(std::string(buf.data(), length), bytes) << "at " << at;
    }
  }
}

TEST_F(TextReaderTest, ReadErrorIsNotTheEnd) {
  TextReader reader;
  char buf[16];
  size_t length = 7;
  EXPECT_EQ(reader.read_line(buf, 15, length), ReadStatus::error) << "nothing open";
  EXPECT_EQ(length, 0u);

  // A directory is refused at open; this process's own memory opens, but a
  // read at position 0 (never mapped) fails.
  EXPECT_FALSE(reader.open(dir_));
  ASSERT_TRUE(reader.open("/proc/self/mem"));
  EXPECT_EQ(reader.read_line(buf, 15, length), ReadStatus::error);
  EXPECT_EQ(reader.read_line(buf, 15, length), ReadStatus::error) << "the error stays";
  EXPECT_EQ(reader.tell(), 0u);

  ASSERT_TRUE(reader.open(make_file("")));
  EXPECT_EQ(reader.read_line(buf, 15, length), ReadStatus::end);
}

TEST_F(TextReaderTest, OpenFailsForMissingFile) {
  TextReader reader;
  EXPECT_FALSE(reader.open(dir_ + "/missing"));
  EXPECT_FALSE(reader.is_open());
}

TEST_F(TextReaderTest, WritesEveryLineEndAsCrLf) {
  struct Case {
    std::string text, stored;
  };
  const Case cases[] = {
      {"a\nb", "a\r\nb"},
      {"\n\n", "\r\n\r\n"},
      {"", ""},
      {"\x82\xa0\n\x1A", "\x82\xa0\r\n\x1A"},
  };
  for (const Case& c : cases) {
    std::string path = make_file("old contents");
    BinaryFile file;
    ASSERT_TRUE(file.open(path, OpenMode::create));
    ASSERT_TRUE(write_text_mode(file, c.text));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(slurp(path), c.stored);
  }
}

TEST_F(TextReaderTest, TextWriteFailureIsReported) {
  BinaryFile file;
  ASSERT_TRUE(file.open("/dev/full", OpenMode::create));
  std::string big(size_t{3} << 20, 'x');  // more than any write buffer: it fails at once
  EXPECT_FALSE(write_text_mode(file, big + "\n"));
  EXPECT_FALSE(file.close());
}

}  // namespace
}  // namespace zev
