/*
 * Tests the generator from outside: each output test makes a log in memory and checks its bytes,
 * its manifest or both. For the size test the log is also saved to disk, so that the project's own
 * reader can count the bodies again and compare them with the manifest. Normal logs must be well
 * formed and still contain awkward shapes, while adversarial logs must contain the broken ones.
 * Seeds are fixed, so a failure repeats with the same bytes.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "index/display_line_reader.h"
#include "platform/text_file.h"
#include "tools/loggen/log_generator.h"
#include "tools/loggen/options.h"

namespace zev::loggen {
namespace {

struct Generated {
  std::string bytes;
  std::vector<ManifestEntry> entries;
};

Generated generate(const Options& options) {
  Generated out;
  generate_log(
      options, [&](std::string_view bytes) { out.bytes.append(bytes); },
      [&](const ManifestEntry& entry) { out.entries.push_back(entry); });
  return out;
}

Options options_with(uint64_t seed, Profile profile, bool adversarial, uint64_t entries) {
  Options options;
  options.seed = seed;
  options.profile = profile;
  options.adversarial = adversarial;
  options.entries = entries;
  return options;
}

std::string save(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + "loggen_test_" + name + ".log";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return path;
}

// True only if iconv accepts every byte. The output has room for three bytes per input byte, which
// half-width katakana need in UTF-8, so a failure points to the input and not to a full buffer.
bool converts_from_cp932(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string out(bytes.size() * 3 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size(), out_left = out.size();
  char* dst = out.data();
  const size_t rc = iconv(cd, &in, &in_left, &dst, &out_left);
  iconv_close(cd);
  return rc != static_cast<size_t>(-1) && in_left == 0;
}

TEST(LoggenOptions, SizesTakeBinarySuffixes) {
  struct Case {
    const char* text;
    bool ok;
    uint64_t bytes;
  };
  // Suffixes are powers of 1024, so "64K" is 64 * 1024 = 65536. The rejected cases are an empty
  // text, a suffix without digits, a fraction, a sign and an unknown suffix.
  const Case cases[] = {{"4096", true, 4096}, {"64K", true, 65536}, {"10M", true, 10485760},
                        {"3G", true, 3221225472ULL}, {"", false, 0}, {"K", false, 0},
                        {"1.5M", false, 0}, {"-1", false, 0}, {"12X", false, 0}};
  for (const Case& c : cases) {
    uint64_t bytes = 0;
    EXPECT_EQ(parse_size(c.text, bytes), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.text;
    }
  }
}

TEST(LoggenOutput, SameSeedGivesSameBytesAndOtherSeedsDiffer) {
  for (bool adversarial : {false, true}) {
    const Options options = options_with(7, Profile::realistic, adversarial, 150);
    const std::string first = generate(options).bytes;
    EXPECT_EQ(first, generate(options).bytes);
    EXPECT_NE(first, generate(options_with(8, Profile::realistic, adversarial, 150)).bytes);
  }
}

TEST(LoggenOutput, SizeOptionStopsRightAfterTheSize) {
  Options options = options_with(3, Profile::small, false, 0);
  // The entry limit of 0 above has no effect once a size is set.
  options.size = 256 * 1024;
  const std::string bytes = generate(options).bytes;
  EXPECT_GE(bytes.size(), options.size);
  // The size is tested only between entries, so the last one may run past it; 64 KiB is the room
  // allowed for that.
  EXPECT_LT(bytes.size(), options.size + 64 * 1024);
}

// Normal logs are clean CP932 text with CR LF line ends and lines that a
// 255-byte line buffer reads whole.
TEST(LoggenOutput, NormalLogsAreCp932WithCrLfOnly) {
  for (Profile profile : {Profile::realistic, Profile::small}) {
    for (uint64_t seed : std::initializer_list<uint64_t>{1, 2, 3}) {
      const Generated log = generate(options_with(seed, profile, false, 400));
      ASSERT_TRUE(converts_from_cp932(log.bytes)) << seed;
      size_t line_start = 0, longest = 0, bad_at = std::string::npos;
      // Stops at the first bad byte, so the later checks on line length and log end mean something
      // only when bad_at stayed npos.
      for (size_t i = 0; i < log.bytes.size() && bad_at == std::string::npos; ++i) {
        const unsigned char c = static_cast<unsigned char>(log.bytes[i]);
        if (c == '\n') {
          if (i == 0 || log.bytes[i - 1] != '\r') bad_at = i;  // a bare LF
          longest = std::max(longest, i + 1 - line_start);
          line_start = i + 1;
        } else if (c == '\r') {
          if (i + 1 == log.bytes.size() || log.bytes[i + 1] != '\n') bad_at = i;  // a lone CR
        } else if (c < 0x20) {
          bad_at = i;
        }
      }
      EXPECT_EQ(bad_at, std::string::npos) << "seed " << seed;
      EXPECT_LE(longest, 255u) << "seed " << seed;  // line end included
      // Holds only if the last byte is a LF, so the log ends with a complete line.
      EXPECT_EQ(line_start, log.bytes.size());
      EXPECT_EQ(log.entries.size(), 400u);
    }
  }
}

// Reads a body the way the article index does and checks the stated size.
int64_t count_article_body(TextReader& log, const ManifestEntry& entry) {
  // One state serves the whole body, because what a display line carries over affects the next
  // one.
  DisplayLineState state;
  DisplayLine line;
  log.seek(static_cast<uint64_t>(entry.body_start));
  while (log.tell() < static_cast<uint64_t>(entry.body_end)) {
    if (read_display_line(log, state, line) != ReadStatus::ok) break;
  }
  // The last display line has to finish exactly at the end in the manifest; a wrong offset shows
  // up here even if the count happens to agree.
  EXPECT_EQ(log.tell(), static_cast<uint64_t>(entry.body_end)) << entry.offset;
  return state.count;
}

// Mail sized in lines: pieces of at most 80 bytes, nothing carried.
int64_t count_mail_body(TextReader& log, const ManifestEntry& entry) {
  char piece[81];
  size_t length = 0, previous = 0;
  int64_t count = 0;
  log.seek(static_cast<uint64_t>(entry.body_start));
  while (log.tell() < static_cast<uint64_t>(entry.body_end) && log.read_line(piece, 80, length) == ReadStatus::ok) {
    // A 1-byte piece after a full one is just the line end left over: 80 bytes of text are read as
    // 80 and 1 and count once. An empty line in that place is skipped in the same way.
    if (!(previous == 80 && length == 1)) ++count;
    previous = length;
  }
  return count;
}

// Mail sized by what follows: display lines up to the next "=== " line.
int64_t count_open_body(TextReader& log, const ManifestEntry& entry) {
  DisplayLineState state;
  DisplayLine line;
  log.seek(static_cast<uint64_t>(entry.body_start));
  for (;;) {
    const uint64_t before = log.tell();
    // Saved before reading, because reading the next header counts it as a display line too.
    const int32_t counted = state.count;
    if (read_display_line(log, state, line) != ReadStatus::ok) break;
    if (std::string_view(line.bytes, line.length).substr(0, 4) == "=== ") {
      EXPECT_EQ(before, static_cast<uint64_t>(entry.body_end));
      return counted;
    }
  }
  // Reached when the log ends first, as it does for a mail that is the last entry.
  return state.count;
}

TEST(LoggenOutput, StatedSizesMatchTheBodiesAsTheIndexCountsThem) {
  std::set<std::string> kinds;
  for (Profile profile : {Profile::realistic, Profile::small}) {
    Options options = options_with(11, profile, false, 1500);
    // Raised so that both mail forms turn up among the 1500 entries; the comparison of kinds at
    // the end needs them.
    options.mail_fraction = 0.2;
    const Generated log = generate(options);
    const std::string path = save(profile == Profile::small ? "small" : "realistic", log.bytes);
    TextReader reader;
    ASSERT_TRUE(reader.open(path));
    for (const ManifestEntry& entry : log.entries) {
      kinds.insert(entry.kind);
      ASSERT_TRUE(entry.known);
      EXPECT_EQ(log.bytes.compare(entry.offset, 5, "=== <"), 0) << entry.offset;
      // The other kinds are checked only for their header position and for turning up at all.
      if (entry.kind == "article") {
        EXPECT_EQ(count_article_body(reader, entry), entry.lines) << entry.offset;
      } else if (entry.kind == "mail-lines") {
        EXPECT_EQ(count_mail_body(reader, entry), entry.lines) << entry.offset;
      } else if (entry.kind == "mail-from") {
        EXPECT_EQ(count_open_body(reader, entry), entry.lines) << entry.offset;
      }
    }
    reader.close();
    std::remove(path.c_str());
  }
  const std::set<std::string> expected = {"article", "deleted", "moderated", "cut", "bytes", "mail-lines", "mail-from"};
  // Compares whole sets, so an unexpected new kind fails as well as a missing one.
  EXPECT_EQ(kinds, expected);
}

// The shapes a viewer must cope with turn up in an ordinary log.
TEST(LoggenOutput, NormalLogsHoldTheAwkwardShapes) {
  const std::string bytes = generate(options_with(5, Profile::realistic, false, 600)).bytes;
  bool exact_80 = false, lead_at_80 = false, wrapped_header = false;
  size_t start = 0;
  for (size_t end = bytes.find("\r\n"); end != std::string::npos; start = end + 2, end = bytes.find("\r\n", start)) {
    const std::string_view line(bytes.data() + start, end - start);
    exact_80 |= line.size() == 80;
    if (line.size() > 80) {
      size_t i = 0;
      // Walks whole characters up to byte 80. Landing on 79 means a new character starts there,
      // while 80 means the one before it already covered that byte.
      while (i < 79) i += (static_cast<unsigned char>(line[i]) >= 0x81 && static_cast<unsigned char>(line[i]) <= 0x9f) ||
                                  static_cast<unsigned char>(line[i]) >= 0xe0 ? 2 : 1;
      lead_at_80 |= i == 79 && static_cast<unsigned char>(line[79]) >= 0x81;
    }
    // Finds headers that end in ") ", with nothing after the author on that line. The prefix test
    // comes first and guarantees at least five bytes, so back() and size() - 2 stay inside the
    // line.
    wrapped_header |= line.substr(0, 5) == "=== <" && line.back() == ' ' && line[line.size() - 2] == ')';
  }
  EXPECT_TRUE(exact_80);
  EXPECT_TRUE(lead_at_80);
  EXPECT_TRUE(wrapped_header);
  EXPECT_NE(bytes.find(" => <"), std::string::npos);
  EXPECT_NE(bytes.find("> pc.hard,"), std::string::npos);
  EXPECT_NE(bytes.find("> PC.hard,"), std::string::npos);
  // The first number that does not fit in a signed 16-bit value.
  EXPECT_NE(bytes.find("=== <32768>"), std::string::npos);
}

TEST(LoggenOutput, AdversarialLogsHoldEveryHostileShape) {
  // Hostile entries take the odd turns, so about 100 of the 200 go round the variants, enough for
  // each to appear several times.
  const Generated log = generate(options_with(9, Profile::small, true, 200));
  const std::string& bytes = log.bytes;
  std::set<std::string> kinds;
  for (const ManifestEntry& entry : log.entries) kinds.insert(entry.kind);
  for (const char* kind : {"hostile-no-gt", "hostile-no-comma", "hostile-no-open", "hostile-no-close",
                           "hostile-close-last", "hostile-no-parens", "hostile-size-no-comma", "hostile-long-header",
                           "hostile-long-subject", "hostile-lone-cr", "hostile-junk", "hostile-big-number",
                           "hostile-negative-number", "hostile-header-in-body", "hostile-odd-mail", "hostile-bad-sjis",
                           "hostile-long-lines", "hostile-truncated"}) {
    EXPECT_TRUE(kinds.count(kind)) << kind;
  }
  // One variant picks between these two by a coin toss, so either name is enough.
  EXPECT_TRUE(kinds.count("hostile-no-separator") || kinds.count("hostile-overlong-count"));
  const size_t end_mark = bytes.find('\x1a');
  ASSERT_NE(end_mark, std::string::npos);
  // The halfway point is measured in entries here, not bytes, so the mark may lie well off the
  // middle. The junk source leaves 0x1A out, so the first one found is the mark itself.
  EXPECT_GT(end_mark, bytes.size() / 4);
  EXPECT_LT(end_mark, bytes.size() * 3 / 4);
  EXPECT_NE(bytes.find('\0'), std::string::npos);
  EXPECT_NE(bytes.find("\x1b["), std::string::npos);
  EXPECT_NE(bytes.find("=== <-"), std::string::npos);
  bool lone_cr = false, long_line = false;
  size_t line_start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) lone_cr = true;
    if (bytes[i] == '\n') {
      // Measured without the LF, and above 300 to stay clear of the 255 bytes that normal lines
      // may reach.
      long_line |= i - line_start > 300;
      line_start = i + 1;
    }
  }
  EXPECT_TRUE(lone_cr);
  EXPECT_TRUE(long_line);
  // The final cut removes at least the last byte of the entry, and the fixed seed keeps the cut
  // point the same on each run.
  EXPECT_NE(bytes.substr(bytes.size() - 2), "\r\n");  // the last entry is cut off
}

}  // namespace
}  // namespace zev::loggen
