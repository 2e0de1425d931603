#include "ui/reply_flow.h"

#include <cstdio>
#include <string>

#include "config/editor_command.h"
#include "platform/fatal_exit.h"
#include "platform/sjis_texts.h"
#include "ui/confirm_box.h"

namespace zev {

namespace {

[[noreturn]] void fail(Console& console, std::string_view message) {
  console.clear_screen();
  fatal_exit(console, message);
}

}  // namespace

void write_quote(const IndexRecord& entry, TextReader& log, QuoteMode mode, const Settings& settings,
                 Console& console) {
  const int quote_answer = ask_confirm(console, sjis::kAskQuote);
  if (quote_answer == kAnswerQuit) return;
  const uint64_t log_position = log.tell();

  const std::string path = reply_file_path(settings);
  if (path.empty()) fail(console, sjis::kTempOpenFailed);
  if (!write_reply_file(entry, log, mode, quote_answer == kAnswerYes, path, settings)) {
    fail(console, sjis::kTempOpenFailed);
  }

  console.run_command(editor_command(settings, path));

  if (ask_confirm(console, sjis::kAskPadfile) == kAnswerYes) {
    // The reply file stays on disk with the edited text.
    if (append_reply_to_padfile(entry, mode, path, settings) == PadfileResult::failed) {
      fail(console, sjis::kPadOpenFailed);
    }
  }
  log.seek(log_position);
  std::remove(path.c_str());
}

}  // namespace zev
