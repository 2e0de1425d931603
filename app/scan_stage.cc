/*
 * Runs the log scan with a progress line on the console and turns its outcome into a status or the
 * end of the program. scan_failure_message does the sorting: an outcome with a message is fatal
 * and goes to fatal_exit, one without returns to the caller. The optional sinks are handed on to
 * scan_log untouched.
 */
#include "app/scan_stage.h"

#include "app/scan_progress.h"
#include "platform/fatal_exit.h"
#include "platform/sjis_texts.h"

namespace zev {

int run_scan_stage(const std::string& log_path, uint16_t vsize, ListBounds& bounds, Console& console,
                   RecordSink* records, EntryEndSink* ends, RecordKeySink* keys) {
  ScanProgress progress(console);
  ScanOutcome outcome =
      scan_log(log_path, vsize, bounds, &progress, default_chunk_plan(keys != nullptr), records, ends, keys);
  std::string message = scan_failure_message(outcome);
  if (!message.empty()) fatal_exit(console, message);
  // With the fatal outcomes gone, only stopped is left to give 2.
  return outcome == ScanOutcome::complete ? 0 : 2;
}

std::string scan_failure_message(ScanOutcome outcome) {
  switch (outcome) {
    case ScanOutcome::log_not_found: return std::string(sjis::kLogNotFound) + "\n";
    case ScanOutcome::log_too_large: return std::string(sjis::kLogTooLarge) + "\n";
    case ScanOutcome::index_not_created: return std::string(sjis::kIndexOpenFailed) + "\n";
    case ScanOutcome::index_not_written: return std::string(sjis::kIndexWriteFailed) + "\n";
    case ScanOutcome::directory_in_use: return std::string(sjis::kDirectoryInUse) + "\n";
    case ScanOutcome::log_is_index: return std::string(sjis::kLogIsIndex) + "\n";
    case ScanOutcome::no_entries: return std::string(sjis::kNoArticles) + "\n";
    // These two give the empty text that run_scan_stage takes as not fatal.
    case ScanOutcome::complete:
    case ScanOutcome::stopped: break;
  }
  return {};
}

}  // namespace zev
