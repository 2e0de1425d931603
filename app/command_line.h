// The command line: options first, then the log. A log path alone (or
// nothing at all) runs the viewer on it as it always did.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zev {

enum class CommandAction { run, help, version, usage_error };

// What is wrong with a command line, in Shift-JIS and English, and the
// argument it is about, as the user typed it.
struct UsageProblem {
  std::string_view ja;
  std::string_view en;
  std::string argument;
};

// What the command line asks for.
struct CommandLine {
  CommandAction action = CommandAction::run;
  std::string program;                    // argument 0; "" when the system gave none
  std::string log_path;                   // the first operand; "" when there is none
  std::optional<std::string> config_path; // -c FILE: read this zev.cfg, look up none
  std::optional<std::string> grep_pattern; // --grep PATTERN: print the matches, no screen
  UsageProblem problem;                   // usage_error: what was wrong
};

// One option. Adding one is a row of kOptions (command_line.cc) and, when
// it sets something, a field of CommandLine.
struct OptionSpec {
  char short_name;               // '\0' when it has none
  std::string_view long_name;    // without "--"; "" when it has none
  std::string_view value_name;   // "" for an option without a value
  std::string_view help_ja;      // Shift-JIS
  std::string_view help_en;
  void (*apply)(CommandLine& command_line, std::string_view value);
};

// Every option, in the order the usage text lists them.
std::span<const OptionSpec> command_options();

// Reads argv: options (-c FILE, --config FILE or --config=FILE, -h, --help,
// -V, --version) up to "--" or the first argument that does not begin with
// "-"; that argument is the log, and the arguments after it are ignored.
// -h and -V answer at once; an unknown option or one without its value
// gives usage_error.
CommandLine parse_command_line(int argc, const char* const* argv);

// The usage text (Shift-JIS and English), its last line ended.
std::string usage_text();

// "zev VERSION\n", the version the build was made with.
std::string version_text();

}  // namespace zev
