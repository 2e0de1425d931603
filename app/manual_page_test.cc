// The manual page names every option, every zev.cfg key and every key of
// every screen, read from the tables the program itself works from.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "config/config_reader.h"
#include "ui/keys.h"

#ifndef ZEV_MANUAL_PAGE
#error "ZEV_MANUAL_PAGE names doc/zev.1.in"
#endif

namespace zev {
namespace {

// Reads the whole page anew for each caller. EXPECT is used because ASSERT needs a function that
// returns void; a page that does not open is reported with its path and gives an empty list.
std::vector<std::string> manual_lines() {
  std::ifstream in(ZEV_MANUAL_PAGE);
  EXPECT_TRUE(in.good()) << ZEV_MANUAL_PAGE;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Replaces each occurrence of what in text, left to right. The search resumes after the inserted
// text, so a replacement is not scanned again. what must not be empty: an empty one is found at
// every position and the loop would not end.
void erase_all(std::string& text, std::string_view what, std::string_view with = "") {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// The words of a .TP tag line as they read: fonts dropped, "\-" as "-",
// the macro, quotes, commas and "=" taken as blanks.
std::vector<std::string> tag_words(std::string line) {
  for (std::string_view font : {"\\fB", "\\fI", "\\fR", "\\fP"}) erase_all(line, font);
  erase_all(line, "\\-", "-");
  // A line starting with "." loses its macro up to the first blank: ".BR -c" leaves " -c". A macro
  // without arguments leaves nothing, and a plain text line is kept whole.
  if (!line.empty() && line[0] == '.') line.erase(0, line.find(' ') == std::string::npos ? line.size() : line.find(' '));
  for (char& c : line) {
    if (c == '"' || c == ',' || c == '=') c = ' ';
  }
  std::istringstream words(line);
  std::vector<std::string> out;
  for (std::string word; words >> word;) out.push_back(word);
  return out;
}

// Every word of the .TP tags under ".SH section", and under ".SS subsection"
// of it when one is given.
std::set<std::string> tags_in(const std::vector<std::string>& lines, std::string_view section,
                              std::string_view subsection = "") {
  std::set<std::string> words;
  bool in_section = false;
  // With no subsection asked for, this stays true and the tags under every .SS of the section
  // count.
  bool in_subsection = subsection.empty();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind(".SH ", 0) == 0) {
      in_section = line.substr(4) == section;
      // A new section ends any subsection, so tags ahead of its first .SS are left out when a
      // subsection is wanted.
      in_subsection = subsection.empty();
    } else if (line.rfind(".SS ", 0) == 0 && !subsection.empty()) {
      in_subsection = line.substr(4) == subsection;
    } else if (line == ".TP" && in_section && in_subsection && i + 1 < lines.size()) {
      // The tag is the line right after .TP; the bound in the condition keeps a .TP on the last
      // line from reading past the end. Argument names such as FILE land in the set too, as the
      // tests only ask whether a word is present.
      for (std::string& word : tag_words(lines[i + 1])) words.insert(word);
    }
  }
  return words;
}

TEST(ManualPage, NamesEveryOption) {
  const std::set<std::string> tags = tags_in(manual_lines(), "OPTIONS");
  for (const OptionSpec& option : command_options()) {
    if (option.short_name != '\0') {
      EXPECT_TRUE(tags.count(std::string("-") + option.short_name)) << option.short_name;
    }
    if (!option.long_name.empty()) {
      EXPECT_TRUE(tags.count("--" + std::string(option.long_name))) << option.long_name;
    }
  }
  // The loop builds "--" only with a name behind it, so the bare form is looked for by itself.
  EXPECT_TRUE(tags.count("--"));
}

// The usage that -h prints offers every form of the manual's synopsis.
TEST(ManualPage, SynopsisFormsAreInTheUsage) {
  // Blanks and line ends are dropped on both sides, so the two texts may wrap and align
  // differently.
  auto without_blanks = [](std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
  };
  const std::string usage = without_blanks(usage_text());
  // Starts with one empty form; each .br opens the next.
  std::vector<std::string> forms(1);
  bool in_synopsis = false;
  for (const std::string& line : manual_lines()) {
    if (line.rfind(".SH ", 0) == 0) in_synopsis = line == ".SH SYNOPSIS";
    if (!in_synopsis || line.rfind(".SH ", 0) == 0) continue;
    if (line == ".br") {
      forms.emplace_back();
      continue;
    }
    for (const std::string& word : tag_words(line)) forms.back() += word;
  }
  // An empty string is found in any usage, so a missing synopsis would pass the loop below. The
  // count stops that: three .br lines make four forms.
  ASSERT_EQ(forms.size(), 4u);
  for (const std::string& form : forms) EXPECT_NE(usage.find(without_blanks(form)), std::string::npos) << form;
}

TEST(ManualPage, NamesEverySetting) {
  const std::set<std::string> tags = tags_in(manual_lines(), "CONFIGURATION", "Settings");
  // A renamed heading gives an empty set; stopping here reports that once rather than once for
  // every key.
  ASSERT_FALSE(tags.empty());
  for (const ConfigKey& key : config_keys()) EXPECT_TRUE(tags.count(std::string(key.name))) << key.name;
}

TEST(ManualPage, NamesEveryKeyOfEveryScreen) {
  const std::vector<std::string> lines = manual_lines();
  for (const ScreenKeys& screen : kScreenKeys) {
    // The screen's name must be spelled as its .SS heading under KEYS, since tags_in compares the
    // whole text after ".SS ".
    const std::set<std::string> tags = tags_in(lines, "KEYS", screen.screen);
    std::istringstream names{std::string(screen.names)};
    for (std::string name; names >> name;) EXPECT_TRUE(tags.count(name)) << screen.screen << ": " << name;
  }
}

TEST(ManualPage, TagsAreReadAsTheyShow) {
  // Each step of tag_words shows here: ".BR" goes, "\-c" reads "-c", the quoted " FILE, " gives
  // FILE, and "--config=FILE" splits at "=" into two words.
  EXPECT_EQ(tag_words(".BR \\-c \" \\fIFILE\\fR, \" \\-\\-config=\\fIFILE\\fR"),
            (std::vector<std::string>{"-c", "FILE", "--config", "FILE"}));
  EXPECT_EQ(tag_words(".BR x \", \" 2 \", \" Down"), (std::vector<std::string>{"x", "2", "Down"}));
}

}  // namespace
}  // namespace zev
