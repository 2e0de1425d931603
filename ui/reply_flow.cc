#include "ui/reply_flow.h"

#include <cstdio>
#include <string>

#include "config/editor_command.h"
#include "platform/fatal_exit.h"
#include "platform/run_files.h"
#include "platform/sjis_texts.h"
#include "reply/editor_charset.h"
#include "ui/confirm_box.h"

namespace zev {

namespace {

[[noreturn]] void fail(Console& console, std::string_view message) {
  console.clear_screen();
  fatal_exit(console, message);
}

// The edited text as the PADFILE takes it.
struct EditedText {
  bool cancelled = false;
  std::string path;      // the Shift-JIS text
  bool is_copy = false;  // path is a converted copy, removed afterwards
};

// On a UTF-8 terminal the editor gets the reply file in UTF-8. Its text
// goes back to Shift-JIS whole, or, when a character cannot, the user edits
// again or gives up.
EditedText edit_in_utf8(const std::string& path, const Settings& settings, Console& console,
                        const std::function<void()>& redraw_screen) {
  if (!reply_file_to_utf8(path)) fail(console, sjis::kTempOpenFailed);
  for (;;) {
    console.run_command(editor_command(settings, path));
    BackToShiftJis back = reply_file_from_utf8(path);
    switch (back.outcome) {
      case BackOutcome::written:
        // A copy of text the reply file still holds: gone however the run ends.
        register_run_file(back.path, RemoveAt::every_end);
        return {false, back.path, true};
      case BackOutcome::no_text: return {false, path, false};  // gone: nothing will be appended
      case BackOutcome::failed: fail(console, sjis::kTempOpenFailed);
      case BackOutcome::unconvertible: break;
    }
    const std::string note = std::to_string(back.line) + std::string(sjis::kLineNotShiftJis);
    if (ask_confirm(console, sjis::kAskEditAgain, note, redraw_screen) != kAnswerYes) return {true, {}, false};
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
  console.run_command(editor_command(settings, path));
  return {false, path, false};
}

}  // namespace

void write_quote(const IndexRecord& entry, TextReader& log, QuoteMode mode, const Settings& settings,
                 Console& console, const std::function<void()>& redraw_screen) {
  const int quote_answer = ask_confirm(console, sjis::kAskQuote, {}, redraw_screen);
  if (quote_answer == kAnswerQuit) return;
  const uint64_t log_position = log.tell();

  const std::string path = reply_file_path(settings);
  if (path.empty()) fail(console, sjis::kTempOpenFailed);
  if (!write_reply_file(entry, log, mode, quote_answer == kAnswerYes, path, settings)) {
    fail(console, sjis::kTempOpenFailed);
  }

  const EditedText text = edit(path, settings, console, redraw_screen);

  if (!text.cancelled && ask_confirm(console, sjis::kAskPadfile, {}, redraw_screen) == kAnswerYes) {
    // The reply file stays on disk with the edited text.
    if (append_reply_to_padfile(entry, mode, text.path, settings) == PadfileResult::failed) {
      discard_copy(text);
      fail(console, sjis::kPadOpenFailed);
    }
  }
  discard_copy(text);
  log.seek(log_position);
  std::remove(path.c_str());
}

}  // namespace zev
