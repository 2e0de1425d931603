/*
 * Turns argv into a CommandLine by walking it left to right against one table of options, and
 * builds the usage and version texts. Each row holds an option's names, its help in two languages
 * and a function that stores its effect in the CommandLine, so the parser and the usage text work
 * from the same rows. Parsing stops at the first operand, after "--", at a usage error, or once an
 * option has changed the action from run.
 */
#include "app/command_line.h"

#include "platform/sjis_texts.h"

#ifndef ZEV_VERSION
#error "ZEV_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace zev {

namespace {

// A value_name that is not empty is what makes the parser demand a value; the other rows get an
// empty view, which their functions ignore. A repeated option overwrites its field, so the last
// one counts.
constexpr OptionSpec kOptions[] = {
    {'c', "config", "FILE", sjis::kUsageConfigOption, "read FILE instead of zev.cfg",
     [](CommandLine& parsed, std::string_view value) { parsed.config_path = std::string(value); }},
    {'\0', "grep", "PATTERN", sjis::kUsageGrepOption, "print the list lines of the entries that match PATTERN",
     [](CommandLine& parsed, std::string_view value) { parsed.grep_pattern = std::string(value); }},
    {'h', "help", "", sjis::kUsageHelpOption, "show this help",
     [](CommandLine& parsed, std::string_view) { parsed.action = CommandAction::help; }},
    {'V', "version", "", sjis::kUsageVersionOption, "show the version",
     [](CommandLine& parsed, std::string_view) { parsed.action = CommandAction::version; }},
};

const OptionSpec* find_short(char name) {
  for (const OptionSpec& option : kOptions) {
    if (option.short_name != '\0' && option.short_name == name) return &option;
  }
  return nullptr;
}

// "--=x" arrives here as an empty name; the check for an empty long_name keeps it from matching a
// row that has none.
const OptionSpec* find_long(std::string_view name) {
  for (const OptionSpec& option : kOptions) {
    if (!option.long_name.empty() && option.long_name == name) return &option;
  }
  return nullptr;
}

// Works on a copy of what was parsed so far, so "-c a.cfg -x" still carries its config_path. The
// two messages are kept as views and must outlive the result; the argument is copied.
CommandLine usage_error(CommandLine parsed, std::string_view ja, std::string_view en, std::string_view argument) {
  parsed.action = CommandAction::usage_error;
  parsed.problem = {ja, en, std::string(argument)};
  return parsed;
}

// "-c", "--config" as the usage shows it.
std::string option_names(const OptionSpec& option) {
  // Gives "-c, --config FILE" for a row with both names and "--grep PATTERN" for one without a
  // short name.
  std::string names;
  if (option.short_name != '\0') names += std::string("-") + option.short_name;
  if (option.short_name != '\0' && !option.long_name.empty()) names += ", ";
  if (!option.long_name.empty()) names += "--" + std::string(option.long_name);
  if (!option.value_name.empty()) names += " " + std::string(option.value_name);
  return names;
}

}  // namespace

std::span<const OptionSpec> command_options() { return kOptions; }


CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine parsed;
  if (argc > 0 && argv[0] != nullptr) parsed.program = argv[0];
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    // "--" itself is dropped, and the argument after it is the log even when it begins with "-".
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.empty() || arg[0] != '-') break;

    const OptionSpec* option = nullptr;
    // Optional, so that "--config=" (an empty value was given) differs from "--config" (the value
    // is the next argument).
    std::optional<std::string_view> attached;  // --name=value
    if (arg.substr(0, 2) == "--") {
      std::string_view name = arg.substr(2);
      // Split at the first "=" only: "--grep=a=b" searches for "a=b".
      size_t equals = name.find('=');
      if (equals != std::string_view::npos) {
        attached = name.substr(equals + 1);
        name = name.substr(0, equals);
      }
      option = find_long(name);
    } else if (arg.size() == 2) {
      option = find_short(arg[1]);
    }
    if (option == nullptr) return usage_error(parsed, sjis::kUnknownOption, "unknown option", arg);

    std::string_view value;
    if (!option->value_name.empty()) {
      if (attached) {
        value = *attached;
      } else if (i + 1 < argc) {
        // The next argument is taken whatever it looks like, so "-c -odd.cfg" names a file; moving
        // i on keeps the loop from reading it as an option.
        value = argv[++i];
      } else {
        return usage_error(parsed, sjis::kOptionNeedsValue, "needs a value", arg);
      }
    } else if (attached) {
      return usage_error(parsed, sjis::kUnknownOption, "unknown option", arg);
    }
    option->apply(parsed, value);
    // Help or version ends the parse, so wrong options after it go unnoticed, while those before
    // it have already returned an error.
    if (parsed.action != CommandAction::run) return parsed;
  }
  if (i < argc) parsed.log_path = argv[i];
  return parsed;
}

std::string usage_text() {
  constexpr size_t kNamesWidth = 20;
  std::string text;
  text += std::string(sjis::kUsageTitle) + " / usage: zev [-c FILE] [--] LOG\n";
  text += "       zev --grep PATTERN LOG\n";
  text += "       zev -h | --help\n";
  text += "       zev -V | --version\n";
  for (const OptionSpec& option : kOptions) {
    std::string names = "  " + option_names(option);
    // Only pads, never cuts: "  -c, --config FILE" is 19 characters and gets one space, and longer
    // names would push their help to the right.
    if (names.size() < kNamesWidth) names.resize(kNamesWidth, ' ');
    text += names + " " + std::string(option.help_ja) + " / " + std::string(option.help_en) + "\n";
  }
  text += std::string(sjis::kUsageLookup) + " / zev.cfg is looked for in:\n";
  text += "  -c FILE, $ZEV_CONFIG, " + std::string(sjis::kUsageBesideProgram) + " / beside zev,\n";
  text += "  $XDG_CONFIG_HOME/zev/zev.cfg (~/.config/zev/zev.cfg)\n";
  text += std::string(sjis::kUsageEnvironment) + " / environment:\n";
  text += "  ZEV_CONFIG=FILE         " + std::string(sjis::kUsageSameAsConfigOption) + " / as -c FILE\n";
  text += "  ZEV_AMBIWIDTH=1|2       " + std::string(sjis::kUsageAmbiwidth) + " / columns of ambiguous-width characters\n";
  text += "  ZEV_CHARSET=utf-8|sjis  " + std::string(sjis::kUsageCharset) + " / the terminal's charset\n";
  return text;
}

std::string version_text() { return std::string("zev ") + ZEV_VERSION + "\n"; }

}  // namespace zev
