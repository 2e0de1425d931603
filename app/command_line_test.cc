/*
 * Checks the parser through tables of argument lists and the CommandLine each should give, then
 * the usage and version texts. The parse helper supplies argument 0, so the cases list only what a
 * user types after the program's name. Accepted and refused command lines have separate tables,
 * and the usage test walks the option table itself, so a new row is checked without a change here.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace zev {
namespace {

// Takes its own copy of the list, so putting "zev" in front leaves the caller's table as it was.
// The array has no null at its end; argc alone bounds the parse.
CommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "zev");
  return parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, OperandsAndOptions) {
  struct Case {
    std::vector<const char*> args;
    std::string log;
    std::optional<std::string> config;
  };
  // config tells nullopt (no -c at all) from "" (given, but empty), as in "--config=". The two
  // rows with values or logs beginning with "-" hold the rule that position, not looks, decides
  // what an argument is.
  const Case cases[] = {
      {{}, "", std::nullopt},
      {{"log.txt"}, "log.txt", std::nullopt},
      {{"log.txt", "second", "-x", "--help"}, "log.txt", std::nullopt},  // after the log all is ignored
      {{"--", "--help"}, "--help", std::nullopt},
      {{"--", "-c", "x"}, "-c", std::nullopt},
      {{"--"}, "", std::nullopt},
      {{"-c", "my.cfg", "log"}, "log", "my.cfg"},
      {{"--config", "my.cfg", "log"}, "log", "my.cfg"},
      {{"--config=my.cfg", "log"}, "log", "my.cfg"},
      {{"--config=", "log"}, "log", ""},
      {{"-c", "a.cfg", "-c", "b.cfg", "log"}, "log", "b.cfg"},
      {{"-c", "-odd.cfg", "--", "-log"}, "-log", "-odd.cfg"},
      {{"-c", "only.cfg"}, "", "only.cfg"},
  };
  for (const Case& c : cases) {
    CommandLine line = parse(c.args);
    std::string joined;
    // The arguments joined by spaces name the failing row in the messages below.
    for (const char* a : c.args) joined += std::string(a) + " ";
    EXPECT_EQ(line.action, CommandAction::run) << joined;
    EXPECT_EQ(line.program, "zev") << joined;
    EXPECT_EQ(line.log_path, c.log) << joined;
    EXPECT_EQ(line.config_path, c.config) << joined;
  }
}

TEST(CommandLine, GrepTakesThePatternBeforeTheLog) {
  // Blanks and "-x" inside the one argument belong to the pattern and are not split off as
  // options.
  CommandLine line = parse({"--grep", "c:fj.rec.travel -x", "log"});
  EXPECT_EQ(line.action, CommandAction::run);
  EXPECT_EQ(line.grep_pattern, "c:fj.rec.travel -x");
  EXPECT_EQ(line.log_path, "log");
  // An attached pattern may begin with "-", and options after it are still read.
  EXPECT_EQ(parse({"--grep=-word", "-c", "z.cfg", "log"}).grep_pattern, "-word");
  EXPECT_EQ(parse({"log"}).grep_pattern, std::nullopt);
  EXPECT_EQ(parse({"--grep"}).action, CommandAction::usage_error);
}

TEST(CommandLine, HelpAndVersionAnswerAtOnce) {
  EXPECT_EQ(parse({"-h"}).action, CommandAction::help);
  EXPECT_EQ(parse({"--help"}).action, CommandAction::help);
  EXPECT_EQ(parse({"-V"}).action, CommandAction::version);
  EXPECT_EQ(parse({"--version"}).action, CommandAction::version);
  // "-bogus" would be an error by itself; it is never reached, since -V ends the parse.
  EXPECT_EQ(parse({"-c", "x.cfg", "-V", "-bogus"}).action, CommandAction::version);
  // The first of the two decides.
  EXPECT_EQ(parse({"-h", "-V"}).action, CommandAction::help);
}

TEST(CommandLine, WrongOptionsAreUsageErrors) {
  struct Case {
    std::vector<const char*> args;
    std::string argument;  // what the message names
    std::string_view en;
  };
  // The argument expected is the whole text as typed, with "=yes" and the dashes, not the name cut
  // out of it. An empty en marks the row that must not be an error.
  const Case cases[] = {
      {{"-x", "log"}, "-x", "unknown option"},
      {{"-"}, "-", "unknown option"},
      {{"-hV"}, "-hV", "unknown option"},
      {{"--frobnicate"}, "--frobnicate", "unknown option"},
      {{"--help=yes"}, "--help=yes", "unknown option"},
      {{"--HELP"}, "--HELP", "unknown option"},
      {{"-c"}, "-c", "needs a value"},
      {{"log", "-c"}, "", ""},  // after the log: ignored, not an error
      {{"--config"}, "--config", "needs a value"},
  };
  for (const Case& c : cases) {
    CommandLine line = parse(c.args);
    // Such a row has no argument to show either, so its first word names it on failure.
    if (c.en.empty()) {
      EXPECT_EQ(line.action, CommandAction::run) << c.args[0];
      continue;
    }
    EXPECT_EQ(line.action, CommandAction::usage_error) << c.argument;
    EXPECT_EQ(line.problem.argument, c.argument);
    EXPECT_EQ(line.problem.en, c.en);
    EXPECT_FALSE(line.problem.ja.empty());
  }
}

TEST(CommandLine, NoArgumentZeroLeavesTheProgramEmpty) {
  // With argc 0 the parser must not look for a name, and its loop, which starts at 1, must not
  // run.
  const char* none[] = {nullptr};
  CommandLine line = parse_command_line(0, none);
  EXPECT_EQ(line.action, CommandAction::run);
  EXPECT_EQ(line.program, "");
  EXPECT_EQ(line.log_path, "");
}

TEST(CommandLine, UsageNamesEveryOptionAndTheLookup) {
  const std::string usage = usage_text();
  // Rows without a short or long name skip that check, as "--grep" does for the short one.
  for (const OptionSpec& option : command_options()) {
    if (option.short_name != '\0') {
      EXPECT_NE(usage.find(std::string("-") + option.short_name), std::string::npos);
    }
    if (!option.long_name.empty()) {
      EXPECT_NE(usage.find("--" + std::string(option.long_name)), std::string::npos);
    }
    EXPECT_NE(usage.find(option.help_en), std::string::npos);
    EXPECT_NE(usage.find(option.help_ja), std::string::npos);
  }
  for (const char* text : {"ZEV_CONFIG", "ZEV_AMBIWIDTH", "ZEV_CHARSET", "$XDG_CONFIG_HOME/zev/zev.cfg", "~/.config/zev/zev.cfg"}) {
    EXPECT_NE(usage.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(usage.back(), '\n');
}

TEST(CommandLine, VersionIsOneLine) {
  // regex_match needs the whole text to fit, so a second line or a missing line end fails as well
  // as a version without three numbers.
  EXPECT_TRUE(std::regex_match(version_text(), std::regex("zev [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version_text();
}

}  // namespace
}  // namespace zev
