/*
 * Turns the result of a command that did not run into the rows of a notice, and shows them in a
 * box that waits for a key.
 */
#include "ui/command_report.h"

#include <cstring>

#include "platform/sjis_texts.h"
#include "ui/confirm_box.h"

namespace zev {

std::vector<std::string> command_not_run_report(const std::string& command_line, const CommandResult& result) {
  if (command_ran(result)) return {};
  // error explains a shell that could not be started; once it has started, the exit status tells.
  const std::string reason = result.started ? std::string(sjis::kExitStatus) + " " + std::to_string(result.status)
                                            : "/bin/sh: " + std::string(std::strerror(result.error));
  return {std::string(sjis::kEditorNotRun), command_line, reason};
}

bool run_or_report(Console& console, const std::string& command_line) {
  // An empty report doubles as the sign of success.
  const std::vector<std::string> report = command_not_run_report(command_line, console.run_command(command_line));
  if (report.empty()) return true;
  show_notice(console, report);
  return false;
}

}  // namespace zev
