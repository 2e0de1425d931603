#include "ui/padfile_edit.h"

#include <cstdio>
#include <string>

#include "config/editor_command.h"
#include "config/get_config.h"
#include "platform/fatal_exit.h"
#include "platform/run_files.h"
#include "platform/sjis_texts.h"
#include "reply/editor_charset.h"
#include "ui/command_report.h"
#include "ui/confirm_box.h"

namespace zev {

namespace {

std::string line_note(size_t line, std::string_view what) { return std::to_string(line) + std::string(what); }

// Edits the copy until it goes back to the PADFILE, or the user gives up.
void edit_copy(const std::string& pad_path, const PadfileUtf8Copy& copy, const Settings& settings, Console& console,
               const std::function<void()>& redraw_screen) {
  for (;;) {
    if (!run_or_report(console, editor_command(settings, copy.path))) return;
    const PadfileWriteBack back = write_back_padfile(pad_path, copy);
    if (back.outcome == WriteBackOutcome::failed) {
      console.clear_screen();
      // The copy stays with the edited text.
      fatal_exit(console, std::string(sjis::kPadOpenFailed) + "\n" + copy.path + "\n");
    }
    if (back.outcome != WriteBackOutcome::unconvertible) return;
    const std::string note = line_note(back.line, sjis::kLineNotShiftJis);
    if (ask_confirm(console, sjis::kAskEditAgain, note, redraw_screen) != kAnswerYes) return;
  }
}

}  // namespace

void edit_padfile(const Settings& settings, Console& console, const std::function<void()>& redraw_screen) {
  const std::string pad_path = get_config(settings, ConfigItem::padfile);
  if (!console.shows_utf8() || pad_path.empty()) {
    run_or_report(console, get_config(settings, ConfigItem::padfile_command));
    return;
  }
  const PadfileUtf8Copy copy = make_padfile_utf8_copy(pad_path);
  if (copy.outcome != CopyOutcome::ready) {
    const std::string note = copy.outcome == CopyOutcome::not_round_trip
                                 ? line_note(copy.line, sjis::kLineChangesInUtf8)
                                 : std::string(sjis::kPadfileNoUtf8Copy);
    if (ask_confirm(console, sjis::kAskOpenPadfileAsIs, note, redraw_screen) == kAnswerYes) {
      run_or_report(console, get_config(settings, ConfigItem::padfile_command));
    }
    return;
  }
  // A signal ends the editor too: the copy goes with the run. After a
  // fatal error it stays, holding what was edited.
  register_run_file(copy.path, RemoveAt::signal);
  edit_copy(pad_path, copy, settings, console, redraw_screen);
  std::remove(copy.path.c_str());
  forget_run_file(copy.path);
}

}  // namespace zev
