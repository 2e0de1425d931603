#include "reply/quote_writer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/binary_file.h"
#include "platform/fatal_exit.h"
#include "platform/sjis_texts.h"
#include "platform/temp_file.h"
#include "reply/padfile.h"
#include "reply/quote_body.h"
#include "reply/template_expander.h"
#include "ui/confirm_box.h"

namespace zev {

namespace {

constexpr size_t kLogLineBytes = 255;

struct Templates {
  ConfigItem in;    // top of the reply file
  ConfigItem fwd;   // PADFILE, ahead of the edited text
  ConfigItem back;  // PADFILE, after it
};

Templates templates_for(int mode) {
  if (mode == kModeComment) return {ConfigItem::com_in, ConfigItem::com_fwd, ConfigItem::com_back};
  return {ConfigItem::rpl_in, ConfigItem::rpl_fwd, ConfigItem::rpl_back};
}

[[noreturn]] void fail(Console& console, std::string_view message) {
  console.clear_screen();
  fatal_exit(console, message);
}

// Reads the entry's header part, so that log stands at the start of its body.
void skip_header_part(TextReader& log) {
  char line[kLogLineBytes + 1];
  size_t n = 0;
  while (log.read_line(line, kLogLineBytes, n) == ReadStatus::ok) {
    if (n >= 3 && std::memcmp(line, "---", 3) == 0) return;
  }
}

// The heading and, when wanted, the quoted body, in the reply file at path.
void write_reply_file(const IndexRecord& entry, TextReader& log, const std::string& path, bool quote,
                      const Templates& templates, const Settings& settings, Console& console) {
  BinaryFile reply;
  if (!reply.open(path, OpenMode::create)) fail(console, sjis::kTempOpenFailed);
  log.seek(entry.offset);
  if (entry.lines != kLinesDeletedByAuthor) skip_header_part(log);
  write_text_mode(reply, expand_template(entry, get_config(settings, templates.in)));
  if (quote) quote_body(log, reply, entry.lines, get_config(settings, ConfigItem::quote));
  reply.close();
}

}  // namespace

void write_quote(const IndexRecord& entry, TextReader& log, int mode, const Settings& settings, Console& console) {
  const int quote_answer = ask_confirm(console, sjis::kAskQuote);
  if (quote_answer == kAnswerQuit) return;
  const uint64_t log_position = log.tell();
  const Templates templates = templates_for(mode);

  // Without a configured reply file a private one stands in for it.
  std::string path = get_config(settings, ConfigItem::tempfile);
  if (path.empty()) path = create_private_temp_file();
  if (path.empty()) fail(console, sjis::kTempOpenFailed);
  write_reply_file(entry, log, path, quote_answer == kAnswerYes, templates, settings, console);

  console.run_command(editor_command(settings, path));

  if (ask_confirm(console, sjis::kAskPadfile) == kAnswerYes) {
    const std::string fwd = expand_template(entry, get_config(settings, templates.fwd));
    const std::string back = expand_template(entry, get_config(settings, templates.back));
    PadfileResult result = append_to_padfile(get_config(settings, ConfigItem::padfile), fwd, path, back);
    // The reply file stays on disk with the edited text.
    if (result == PadfileResult::failed) fail(console, sjis::kPadOpenFailed);
  }
  log.seek(log_position);
  std::remove(path.c_str());
}

}  // namespace zev
