#include "reply/quote_writer.h"

#include <vector>

#include "config/get_config.h"
#include "index/index_file.h"
#include "index/log_line.h"
#include "platform/binary_file.h"
#include "platform/file_identity.h"
#include "platform/temp_file.h"
#include "reply/quote_body.h"
#include "reply/template_expander.h"

namespace zev {

namespace {

struct Templates {
  ConfigItem in;    // top of the reply file
  ConfigItem fwd;   // PADFILE, ahead of the edited text
  ConfigItem back;  // PADFILE, after it
};

Templates templates_for(QuoteMode mode) {
  if (mode == QuoteMode::comment) return {ConfigItem::com_in, ConfigItem::com_fwd, ConfigItem::com_back};
  return {ConfigItem::rpl_in, ConfigItem::rpl_fwd, ConfigItem::rpl_back};
}

}  // namespace

std::string reply_file_path(const Settings& settings) {
  std::string path = get_config(settings, ConfigItem::tempfile);
  return path.empty() ? create_private_temp_file() : path;
}

ClaimOutcome claim_reply_file(ClaimedFile& reply, const std::string& path, const Settings& settings,
                              const TextReader& log) {
  std::vector<FileIdentity> others;
  FileIdentity id;
  if (identity_of_path(get_config(settings, ConfigItem::padfile), id)) others.push_back(id);
  if (log.identity(id)) others.push_back(id);
  // This run's index: replaced by the reply, the list would read the text.
  if (identity_of_path(kIndexFileName, id)) others.push_back(id);
  const ClaimOutcome outcome = reply.claim(path, others);
  // A PADFILE not made yet, named by the same path: the text would be
  // appended to itself.
  if (outcome == ClaimOutcome::claimed && reply.is_reached_by(get_config(settings, ConfigItem::padfile))) {
    reply.release();
    return ClaimOutcome::same_as_other;
  }
  return outcome;
}

bool write_reply_file(const IndexRecord& entry, TextReader& log, QuoteMode mode, bool quote,
                      const ClaimedFile& reply, const Settings& settings) {
  BinaryFile file;
  if (!reply.open_for_writing(file)) return false;
  log.seek(entry.offset);
  if (entry.lines != kLinesDeletedByAuthor) skip_to_body(log);
  bool written = write_text_mode(file, expand_template(entry, get_config(settings, templates_for(mode).in)));
  if (written && quote) written = quote_body(log, file, entry.lines, get_config(settings, ConfigItem::quote));
  return file.close() && written;
}

PadfileResult append_reply_to_padfile(const IndexRecord& entry, QuoteMode mode, const std::string& path,
                                      const Settings& settings) {
  const Templates templates = templates_for(mode);
  const std::string fwd = expand_template(entry, get_config(settings, templates.fwd));
  const std::string back = expand_template(entry, get_config(settings, templates.back));
  return append_to_padfile(get_config(settings, ConfigItem::padfile), fwd, path, back);
}

}  // namespace zev
