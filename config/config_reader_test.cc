/*
 * Writes small zev.cfg contents to a temporary file, reads them back into freshly reset settings
 * and compares the outcome. Most tests are tables of content and expected value, so a further rule
 * usually takes one more row. They pin down how a line splits at its first =, how the double-quote
 * state carries over to later lines, where long lines and values are cut, and how UTF-8 is
 * converted. Texts are mostly compared through get_config, numbers and switches in their fields.
 */
#include "config/config_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "config/get_config.h"
#include "platform/cp932_for_test.h"

namespace zev {
namespace {

// Runs content through the reader as a zev.cfg file would be read.
class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkstemp writes a unique name over the X's and creates the file; only the name is kept, and
    // read opens it again.
    std::string pattern = ::testing::TempDir() + "zev_cfg_XXXXXX";
    int fd = mkstemp(pattern.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = pattern;
  }
  void TearDown() override { std::remove(path_.c_str()); }

  Settings read(const std::string& content) {
    // The temporary stream closes at the end of this statement, so the content is on file before
    // the reader opens it. Binary mode lets CR and 0x1A through unchanged, and trunc drops what
    // the previous case wrote.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << content;
    Settings settings;
    reset_config(settings);
    EXPECT_TRUE(read_config_file(path_, settings));
    return settings;
  }

  std::string path_;
};

struct TextCase {
  const char* what;
  // A std::string, so that a row can hold a NUL byte; such a row must give its length, here 12.
  std::string content;
  ConfigItem item;
  std::string expected;
};

TEST_F(ConfigFile, TextSettingsFromTheExamples) {
  // After quote="x the quote state is still open on the next line, so in "editor = a" the blank
  // stays in the key and nothing matches, while "editor=myedit" matches. In "com_in=x" = y the
  // first = splits: the key becomes com_in, and x" = y loses its quote and the blanks after it,
  // giving x=y. In the last row com_fwd= and 247 x's fill 255 bytes, so editor=tail starts a new
  // piece.
  const TextCase cases[] = {
      {"key case and blanks around =", "EDITOR = myedit\n", ConfigItem::editor, "myedit"},
      {"quoted quote keeps its space", "quote = \"> \"\n", ConfigItem::quote, "> "},
      {"unquoted quote loses its space", "quote = > \n", ConfigItem::quote, ">"},
      {"quoted template keeps blanks and codes", "rpl_in = \"$N wrote:  \\n\"\n", ConfigItem::rpl_in,
       "$N wrote:  \\n"},
      {"value holds further =", "rpl_in=a=b\n", ConfigItem::rpl_in, "a=b"},
      {"quotes do not protect =", "\"com_in=x\" = y\n", ConfigItem::com_in, "x=y"},
      {"blanks inside a value dropped", "padfile = c:/my dir/pad.txt\n", ConfigItem::padfile,
       "c:/mydir/pad.txt"},
      {"double quotes are never stored", "quote = a\"b\"c\n", ConfigItem::quote, "abc"},
      {"last line without line end", "tempfile=/tmp/r.txt\neditor=last", ConfigItem::editor, "last"},
      {"the last line for a key counts", "editor=a\neditor=b\n", ConfigItem::editor, "b"},
      {"empty value", "editor=x\neditor=\n", ConfigItem::editor, ""},
      {"comment line", "#editor=myedit\n", ConfigItem::editor, ""},
      {"comment after blanks", "  # editor = myedit\n", ConfigItem::editor, ""},
      {"unknown keys", "editorx=1\nedit=2\n=3\n", ConfigItem::editor, ""},
      {"a NUL byte ends the value", std::string("quote=ab\0cd\n", 12), ConfigItem::quote, "ab"},
      {"CR LF line ends", "com_back=end\r\n", ConfigItem::com_back, "end"},
      {"0x1A ends the file", "rpl_back=a\n\x1arpl_back=b\n", ConfigItem::rpl_back, "a"},
      {"unclosed quote keeps blanks in later keys", "quote=\"x\neditor = myedit\n", ConfigItem::editor,
       ""},
      {"unclosed quote: a later key without blanks works", "quote=\"x\neditor = a\neditor=myedit\n",
       ConfigItem::editor, "myedit"},
      {"unclosed quote keeps blanks in later values", "quote=\"x\npadfile= a b\n", ConfigItem::padfile,
       " a b"},
      {"a comment's quotes switch the state", "#quote=\"x\neditor = a\n", ConfigItem::editor, ""},
      {"a line without = does not switch the state", "\"no equals\neditor = myedit\n", ConfigItem::editor,
       "myedit"},
      {"each 255-byte piece is a line", "com_fwd=" + std::string(247, 'x') + "editor=tail\n",
       ConfigItem::editor, "tail"},
  };
  for (const TextCase& c : cases) {
    Settings settings = read(c.content);
    EXPECT_EQ(get_config(settings, c.item), c.expected) << c.what;
  }
}

TEST_F(ConfigFile, LongLineComesInPieces) {
  // The key and its = take 8 bytes of the first piece, which leaves the piece size less 8 for the
  // value. The x's left over hold no =, so they set nothing.
  Settings settings = read("com_fwd=" + std::string(300, 'x') + "\n");
  EXPECT_EQ(get_config(settings, ConfigItem::com_fwd), std::string(kConfigPieceBytes - 8, 'x'));
}

struct CutCase {
  const char* what;
  std::string key;
  std::string value;
  ConfigItem item;
  std::string expected;
};

TEST_F(ConfigFile, LongValuesAreCutToTheirSetting) {
  // quote has room for 4 bytes before its NUL. "a" and both characters make 5, and the cut after 4
  // would leave the lead byte 0x8E alone, so 3 bytes remain; "ab" and one character fill exactly
  // 4.
  const std::string kanji = "\x95\x5c\x8e\xa6";  // two double-byte characters
  const CutCase cases[] = {
      {"editor holds 14", "editor", std::string(20, 'e'), ConfigItem::editor, std::string(14, 'e')},
      {"padfile holds 127", "padfile", std::string(200, 'p'), ConfigItem::padfile, std::string(127, 'p')},
      {"tempfile holds 132", "tempfile", std::string(200, 't'), ConfigItem::tempfile,
       std::string(132, 't')},
      {"quote holds 4", "quote", "abcdef", ConfigItem::quote, "abcd"},
      {"no lead byte left before the NUL", "quote", "a" + kanji, ConfigItem::quote, "a\x95\x5c"},
      {"a whole character at the edge stays", "quote", "ab" + kanji, ConfigItem::quote, "ab\x95\x5c"},
  };
  for (const CutCase& c : cases) {
    // The neighbours show that nothing is written past the setting.
    Settings settings = read("padfile=P\ntempfile=T\nquote=Q\ncom_fwd=F\n" + c.key + "=" + c.value + "\n");
    EXPECT_EQ(get_config(settings, c.item), c.expected) << c.what;
    // The setting under test is skipped because its later line replaces the neighbour's value. No
    // case sets com_fwd, so that check needs no condition.
    if (c.item != ConfigItem::padfile) {
      EXPECT_EQ(get_config(settings, ConfigItem::padfile), "P") << c.what;
    }
    if (c.item != ConfigItem::tempfile) {
      EXPECT_EQ(get_config(settings, ConfigItem::tempfile), "T") << c.what;
    }
    if (c.item != ConfigItem::quote) {
      EXPECT_EQ(get_config(settings, ConfigItem::quote), "Q") << c.what;
    }
    EXPECT_EQ(get_config(settings, ConfigItem::com_fwd), "F") << c.what;
  }
}

TEST_F(ConfigFile, ShorterValueClearsTheRestOfTheSetting) {
  Settings settings = read("padfile=/long/path/name\npadfile=/a\n");
  // Compares all 128 bytes of the array, not just the text up to the first NUL.
  EXPECT_EQ(std::string(settings.padfile, sizeof settings.padfile), "/a" + std::string(126, '\0'));
}

TEST_F(ConfigFile, Vsize) {
  // Leading digits count and the result wraps to 16 bits: 65548 - 65536 = 12, and -1 gives 65535.
  // Without digits the reader stores 0; replacing that by the default is left to load_config_from.
  const std::pair<const char*, uint16_t> cases[] = {
      {"vsize=12\n", 12},     {"vsize=12abc\n", 12}, {"vsize=-1\n", 65535}, {"VSIZE = +7\n", 7},
      {"vsize=65548\n", 12},  {"vsize=\" 9\"\n", 9}, {"vsize=abc\n", 0},    {"vsize=\n", 0},
      {"vsize=5\nvsize=30", 30},
  };
  for (const auto& [content, expected] : cases) EXPECT_EQ(read(content).vsize, expected) << content;
  EXPECT_EQ(read("editor=x\n").vsize, 23);
}

TEST_F(ConfigFile, VsizeAutoFollowsTheTerminal) {
  struct Case {
    const char* content;
    bool vsize_auto;
    uint16_t vsize;
  };
  // The last vsize line decides both fields: auto puts vsize back to 23 even after 12, and a
  // number switches auto off. "autox" is read as a number without digits.
  const Case cases[] = {
      {"vsize=auto\n", true, 23},      {"VSIZE = Auto\n", true, 23}, {"vsize=12\nvsize=auto\n", true, 23},
      {"vsize=auto\nvsize=12\n", false, 12}, {"vsize=autox\n", false, 0}, {"editor=x\n", false, 23},
  };
  for (const Case& c : cases) {
    Settings s = read(c.content);
    EXPECT_EQ(s.vsize_auto, c.vsize_auto) << c.content;
    EXPECT_EQ(s.vsize, c.vsize) << c.content;
  }
}

TEST_F(ConfigFile, ViewerKeys) {
  const std::pair<const char*, bool> cases[] = {
      {"viewer_keys=extended\n", true}, {"Viewer_Keys = EXTENDED\n", true}, {"viewer_keys=basic\n", false},
      {"viewer_keys=extended\nviewer_keys=\n", false}, {"editor=x\n", false},
  };
  for (const auto& [content, expected] : cases) EXPECT_EQ(read(content).viewer_keys_extended, expected) << content;
}

TEST_F(ConfigFile, Thread) {
  // The field is inverted: 0 means on. Any value but "on", in either case, turns threads off, even
  // an empty one.
  const std::pair<const char*, uint16_t> cases[] = {
      {"thread=on\n", 0},  {"thread=ON\n", 0},        {"Thread = On\n", 0}, {"thread=off\n", 1},
      {"thread=yes\n", 1}, {"thread=\n", 1},          {"thread=on \"x\"\n", 1},
      {"editor=x\n", 0},   {"thread=off\nthread=on\n", 0},
  };
  for (const auto& [content, expected] : cases) EXPECT_EQ(read(content).thread_off, expected) << content;
}

TEST_F(ConfigFile, Utf8FileIsReadAsItsShiftJisForm) {
  using testing::to_cp932;
  std::string hundred_a;  // 300 bytes in UTF-8, 200 in Shift-JIS
  for (int i = 0; i < 100; ++i) hundred_a += "あ";
  const std::string jis_line = "rpl_in=\"" + to_cp932("【返信】$H さん") + "\"\r\n";
  // The 100 characters and com_fwd= take 308 bytes in UTF-8 but 208 in Shift-JIS, so they fit one
  // piece only if conversion comes first. A single invalid byte leaves the whole content
  // unconverted.
  const TextCase cases[] = {
      {"template converted", "rpl_in=\"【返信】$H さん\"\r\n", ConfigItem::rpl_in, to_cp932("【返信】$H さん")},
      {"quote converted", "quote=＞\n", ConfigItem::quote, to_cp932("＞")},
      // One piece: longer than 255 bytes only as UTF-8.
      {"pieces counted after converting", "com_fwd=" + hundred_a + "\n", ConfigItem::com_fwd, to_cp932(hundred_a)},
      {"file names keep their bytes", "padfile=~/メモ/pad.txt\nrpl_in=返\n", ConfigItem::padfile, "~/メモ/pad.txt"},
      {"editor keeps its bytes", "editor=編集\nrpl_in=返\n", ConfigItem::editor, "編集"},
      {"Shift-JIS file untouched", jis_line, ConfigItem::rpl_in, to_cp932("【返信】$H さん")},
      {"one byte that is not UTF-8: as written", "rpl_in=返\xff\n", ConfigItem::rpl_in, "返\xff"},
      {"a character Shift-JIS lacks", "rpl_in=😀!\n", ConfigItem::rpl_in, "\x81\xac!"},
  };
  for (const TextCase& c : cases) {
    Settings settings = read(c.content);
    EXPECT_EQ(get_config(settings, c.item), c.expected) << c.what;
  }
}

TEST_F(ConfigFile, MissingFileLeavesSettingsAlone) {
  Settings settings;
  reset_config(settings);
  EXPECT_FALSE(read_config_file(path_ + ".missing", settings));
  EXPECT_EQ(get_config(settings, ConfigItem::editor), "");
  EXPECT_EQ(settings.vsize, 23);
}

TEST_F(ConfigFile, ReadErrorEndsTheLoadQuietly) {
  // This process's own memory opens, but a read at position 0 fails.
  Settings settings;
  reset_config(settings);
  // True says that the file opened, not that anything could be read from it.
  EXPECT_TRUE(read_config_file("/proc/self/mem", settings));
  EXPECT_EQ(get_config(settings, ConfigItem::editor), "");
}

TEST(ResetConfig, EmptiesTextsAndVsizeButNotThread) {
  Settings settings;
  // Fills every byte, so that whatever reset_config leaves behind shows up in the full-width
  // comparisons below.
  std::memset(static_cast<void*>(&settings), 'x', sizeof settings);
  settings.thread_off = 1;
  reset_config(settings);
  EXPECT_EQ(std::string(settings.rpl_back, sizeof settings.rpl_back), std::string(256, '\0'));
  EXPECT_EQ(std::string(settings.editor, sizeof settings.editor), std::string(15, '\0'));
  EXPECT_EQ(settings.vsize, 23);
  EXPECT_EQ(settings.thread_off, 1);
}

}  // namespace
}  // namespace zev
