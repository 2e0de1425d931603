// ZEV: a viewer for Shift-JIS logs of the ASAHI-NET service.
#include <cstdlib>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/driver.h"
#include "app/grep_run.h"
#include "config/config_location.h"
#include "config/config_reader.h"
#include "platform/shell_message.h"
#include "platform/sjis_texts.h"
#include "platform/terminal_console.h"

namespace {

using zev::ShellStream;

// A wrong command line, or a zev.cfg named that cannot be read.
constexpr int kStatusUsage = 2;

// "zev: JA / EN: ARGUMENT" on standard error. The argument goes out as the
// user typed it: it is in the shell's charset, not in Shift-JIS.
void report(const zev::UsageProblem& problem) {
  zev::write_shell_message(ShellStream::err,
                           "zev: " + std::string(problem.ja) + " / " + std::string(problem.en) + ": ");
  zev::write_shell_bytes(ShellStream::err, problem.argument + "\n");
}

int answer_shell(const zev::CommandLine& command_line) {
  switch (command_line.action) {
    case zev::CommandAction::help: return zev::write_shell_message(ShellStream::out, zev::usage_text()) ? 0 : 1;
    case zev::CommandAction::version: return zev::write_shell_message(ShellStream::out, zev::version_text()) ? 0 : 1;
    case zev::CommandAction::usage_error:
      report(command_line.problem);
      zev::write_shell_message(ShellStream::err, zev::usage_text());
      return kStatusUsage;
    case zev::CommandAction::run: break;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  zev::CommandLine command_line = zev::parse_command_line(argc, argv);
  if (command_line.action != zev::CommandAction::run) return answer_shell(command_line);

  command_line.config_path = zev::named_config_file(command_line.config_path, std::getenv("ZEV_CONFIG"));
  // A zev.cfg the user named is one they expect read: a typo must not pass
  // for "no settings".
  if (command_line.config_path && !zev::config_file_opens(*command_line.config_path)) {
    report({zev::sjis::kConfigCannotOpen, "cannot open the settings file", *command_line.config_path});
    return kStatusUsage;
  }

  if (command_line.grep_pattern) return zev::run_grep(command_line);

  std::unique_ptr<zev::Console> console = zev::open_terminal_console();
  int status = zev::run_program(command_line, *console);
  console->flush();
  console->restore();
  return status;
}
