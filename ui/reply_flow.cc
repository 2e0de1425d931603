#include "ui/reply_flow.h"

#include <cstdio>
#include <string>
#include <vector>

#include "config/editor_command.h"
#include "config/get_config.h"
#include "platform/claimed_file.h"
#include "platform/fatal_exit.h"
#include "platform/run_files.h"
#include "platform/sjis_texts.h"
#include "reply/editor_charset.h"
#include "ui/command_report.h"
#include "ui/confirm_box.h"

namespace zev {

namespace {

[[noreturn]] void fail(Console& console, std::string_view message) {
  console.clear_screen();
  fatal_exit(console, std::string(message) + "\n");
}

// The PADFILE could not take the text: the Part's message, then where the
// edited text is kept.
[[noreturn]] void fail_padfile(Console& console, const std::string& kept_in) {
  fail(console, std::string(sjis::kPadOpenFailed) + "\n" + std::string(sjis::kTextKeptIn) + " " + kept_in);
}

// The edited text as the PADFILE takes it.
struct EditedText {
  bool cancelled = false;
  std::string path;      // the Shift-JIS text
  bool is_copy = false;  // path is a converted copy, removed afterwards
  std::vector<std::string> not_run;  // the editor did not run: what to tell the user
};

// Runs the editor; the lines of the report when it could not run.
std::vector<std::string> run_editor(const std::string& path, const Settings& settings, Console& console) {
  const std::string command = editor_command(settings, path);
  return command_not_run_report(command, console.run_command(command));
}

// On a UTF-8 terminal the editor gets the reply file in UTF-8. Its text
// goes back to Shift-JIS whole, or, when a character cannot, the user edits
// again or gives up.
EditedText edit_in_utf8(const std::string& path, const Settings& settings, Console& console,
                        const std::function<void()>& redraw_screen) {
  if (!reply_file_to_utf8(path)) fail(console, sjis::kTempOpenFailed);
  for (;;) {
    std::vector<std::string> not_run = run_editor(path, settings, console);
    if (!not_run.empty()) return {true, {}, false, not_run};
    BackToShiftJis back = reply_file_from_utf8(path);
    switch (back.outcome) {
      case BackOutcome::written:
        // A copy of text the reply file still holds: gone however the run ends.
        register_run_file(back.path, RemoveAt::every_end);
        return {false, back.path, true, {}};
      case BackOutcome::no_text: return {false, path, false, {}};  // gone: nothing will be appended
      case BackOutcome::failed: fail(console, sjis::kTempOpenFailed);
      case BackOutcome::unconvertible: break;
    }
    const std::string note = std::to_string(back.line) + std::string(sjis::kLineNotShiftJis);
    if (ask_confirm(console, sjis::kAskEditAgain, note, redraw_screen) != kAnswerYes) return {true, {}, false, {}};
  }
}

void discard_copy(const EditedText& text) {
  if (!text.is_copy) return;
  std::remove(text.path.c_str());
  forget_run_file(text.path);
}

EditedText edit(const std::string& path, const Settings& settings, Console& console,
                const std::function<void()>& redraw_screen) {
  if (console.shows_utf8()) return edit_in_utf8(path, settings, console, redraw_screen);
  std::vector<std::string> not_run = run_editor(path, settings, console);
  return {!not_run.empty(), path, false, not_run};
}

// What to tell the user when the reply file cannot be taken; empty when it
// was taken. A file the system refuses to make ends the program, as always.
std::vector<std::string> claim_refusal(ClaimOutcome outcome, const std::string& path, Console& console) {
  switch (outcome) {
    case ClaimOutcome::claimed: return {};
    case ClaimOutcome::not_regular: return {std::string(sjis::kTempNotRegular), path};
    case ClaimOutcome::same_as_other: return {std::string(sjis::kTempIsPadLogOrIndex), path};
    case ClaimOutcome::in_use: return {std::string(sjis::kTempInUse), path};
    case ClaimOutcome::failed: break;
  }
  fail(console, sjis::kTempOpenFailed);
}

// The steps from the reply file on, with the reply file held; a notice for
// the user when it stops short.
std::vector<std::string> write_with(ClaimedFile& reply, const IndexRecord& entry, TextReader& log, QuoteMode mode,
                                    bool quote, const Settings& settings, Console& console,
                                    const std::function<void()>& redraw_screen) {
  const std::string& path = reply.path();
  if (!write_reply_file(entry, log, mode, quote, reply, settings)) {
    reply.release();  // nothing half-made is kept
    return {std::string(sjis::kTempWriteFailed), path};
  }
  const EditedText text = edit(path, settings, console, redraw_screen);
  if (!text.not_run.empty()) {
    reply.release();
    return text.not_run;
  }
  const std::vector<std::string> taken = claim_refusal(reply.reclaim(), path, console);
  if (!taken.empty()) {
    // Not this run's any more: left as it is.
    discard_copy(text);
    return taken;
  }
  if (!text.cancelled && ask_confirm(console, sjis::kAskPadfile, {}, redraw_screen) == kAnswerYes) {
    // The reply file stays on disk with the edited text.
    if (append_reply_to_padfile(entry, mode, text.path, settings) == PadfileResult::failed) {
      discard_copy(text);
      fail_padfile(console, path);
    }
  }
  discard_copy(text);
  reply.release();
  return {};
}

}  // namespace

void write_quote(const IndexRecord& entry, TextReader& log, QuoteMode mode, const Settings& settings,
                 Console& console, const std::function<void()>& redraw_screen) {
  const int quote_answer = ask_confirm(console, sjis::kAskQuote, {}, redraw_screen);
  if (quote_answer == kAnswerQuit) return;
  const uint64_t log_position = log.tell();

  const std::string path = reply_file_path(settings);
  if (path.empty()) fail(console, sjis::kTempOpenFailed);
  ClaimedFile reply;
  std::vector<std::string> notice = claim_refusal(claim_reply_file(reply, path, settings, log), path, console);
  if (notice.empty()) {
    notice = write_with(reply, entry, log, mode, quote_answer == kAnswerYes, settings, console, redraw_screen);
  }
  log.seek(log_position);
  // A private file of this run's own that could not be taken goes too.
  if (get_config(settings, ConfigItem::tempfile).empty()) std::remove(path.c_str());
  if (!notice.empty()) show_notice(console, notice);
}

}  // namespace zev
