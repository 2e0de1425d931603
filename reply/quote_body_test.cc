#include "reply/quote_body.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "index/index_record.h"
#include "platform/temp_dir_for_test.h"

namespace zev {
namespace {

// Quotes the body held in log_bytes and returns the file's raw bytes.
std::string quoted(const std::string& log_bytes, int16_t lines, std::string_view prefix = "> ") {
  testing::TempDir dir;
  const std::string log_path = dir.file("log");
  const std::string out_path = dir.file("out");
  testing::write_file(log_path, log_bytes);
  TextReader log;
  BinaryFile out;
  EXPECT_TRUE(log.open(log_path));
  EXPECT_TRUE(out.open(out_path, OpenMode::create));
  EXPECT_TRUE(quote_body(log, out, lines, prefix));
  EXPECT_TRUE(out.close());
  log.close();
  return testing::read_file(out_path);
}

const std::string a79(79, 'a');
const std::string a80(80, 'a');

TEST(QuoteBody, DisplayLines) {
  struct Case {
    const char* what;
    std::string log;
    int16_t lines;
    std::string expected;
  } cases[] = {
      {"short lines", "one\r\ntwo\r\nthree\r\n", 2, "> one\r\n> two\r\n"},
      {"79 bytes", a79 + "\r\nb\r\n", 2, "> " + a79 + "\r\n> b\r\n"},
      {"80 bytes: left-over line end alone", a80 + "\r\nb\r\n", 2, "> " + a80 + "\r\n> b\r\n"},
      {"81 bytes: second piece prefixed", a80 + "a\r\nb\r\n", 3, "> " + a80 + "> a\r\n> b\r\n"},
      {"lead byte at the 80th", a79 + "\x82\xa0\r\nb\r\n", 3, "> " + a79 + "> \x82\xa0\r\n> b\r\n"},
      {"80-byte last line has no line end", a80 + "\r\nnext\r\n", 1, "> " + a80},
      {"empty line after 79 bytes is not counted", a79 + "\r\n\r\nb\r\n", 2, "> " + a79 + "\r\n\r\n> b\r\n"},
      {"log ends inside the body", "x\r\n", 3, "> x\r\n> > "},
      {"percent signs", "100%s %d\r\n", 1, "> 100%s %d\r\n"},
      {"zero lines", "x\r\n", 0, ""},
      {"deleted", "x\r\n", kLinesDeletedByAuthor, ""},
      {"sized in bytes", "x\r\n", kLinesInBytes, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted(c.log, c.lines), c.expected) << c.what;
}

TEST(QuoteBody, EmptyPrefixCopiesTheBody) {
  EXPECT_EQ(quoted("x\r\n" + a80 + "\r\ny\r\n", 3, ""), "x\r\n" + a80 + "\r\ny\r\n");
}

}  // namespace
}  // namespace zev
