/*
 * Decides which file the run reads as its log. A sample from the log's start is judged for its
 * charset; Shift-JIS, or a log that cannot be read, is handed out under its own path, and the
 * others are converted into a private copy registered for removal at the run's end. When a step of
 * the copying fails, what was made is discarded and the user's own log is used after all. The
 * caller gives the result back to remove_log_copy when the run is over.
 */
#include "app/log_source.h"

#include <memory>

#include "app/scan_progress.h"
#include "index/log_charset.h"
#include "index/log_conversion.h"
#include "platform/binary_file.h"
#include "platform/detached_removal.h"
#include "platform/file_identity.h"
#include "platform/run_files.h"
#include "platform/sjis_texts.h"
#include "platform/temp_file.h"

namespace zev {

namespace {

// Bytes read first: a Shift-JIS log is told by them (and those of a large
// sample cost the start of every run a millisecond or two).
constexpr size_t kFirstSampleBytes = size_t{64} << 10;

// Every failure to open or read answers Shift-JIS, which makes the caller use the log as it is and
// say nothing.
LogCharset judge_log(const std::string& log_path) {
  BinaryFile log;
  if (!log.open(log_path, OpenMode::read)) return LogCharset::shift_jis;
  // Room for the full sample at once, so the second read can go on behind the first;
  // kLogSampleBytes must not be below kFirstSampleBytes.
  std::unique_ptr<char[]> sample(new char[kLogSampleBytes]);
  long long n = log.read(sample.get(), kFirstSampleBytes);
  if (n <= 0) return LogCharset::shift_jis;
  // A shorter read is judged directly; only a full first piece can call for more.
  if (static_cast<size_t>(n) == kFirstSampleBytes) {
    if (shift_jis_from_start(std::string_view(sample.get(), kFirstSampleBytes))) return LogCharset::shift_jis;
    const long long more = log.read(sample.get() + n, kLogSampleBytes - kFirstSampleBytes);
    if (more < 0) return LogCharset::shift_jis;
    n += more;
  }
  // Tells the detector whether the sample ends with the log or was cut, perhaps inside a
  // character.
  const bool whole = static_cast<uint64_t>(n) >= log.size();
  return detect_log_charset(std::string_view(sample.get(), static_cast<size_t>(n)), whole);
}

void say_converted(Console& console, LogCharset charset, size_t replaced) {
  std::string line = charset == LogCharset::euc_jp ? "EUC-JP" : "UTF-8";
  line += sjis::kReadAsShiftJis;
  if (replaced > 0) {
    line += sjis::kPlaceholderCountOpen;
    line += std::to_string(replaced);
    line += sjis::kPlaceholderCountClose;
  }
  console.write_text(line + "\n");
  console.flush();
}

// The copy is as large as the log: its pages go back after the run.
void discard_copy(const std::string& path) {
  // Forgotten only after its removal was asked for, so a run ending between the two calls still
  // has the name registered.
  remove_name_detached(path);
  forget_run_file(path);
}

}  // namespace

LogSource prepare_log_source(const std::string& log_path, Console& console, uint64_t percent_from_size) {
  // Starts as the user's log with no copy, so each early return hands out just that.
  LogSource source{log_path, {}};
  const LogCharset charset = judge_log(log_path);
  if (charset == LogCharset::shift_jis) return source;

  BinaryFile copy;
  std::string copy_path = create_private_file(copy, kLogCopyPrefix, ".log");
  // Removed on every way out: the copy holds the user's log.
  if (!copy_path.empty() && !register_run_file(copy_path, RemoveAt::every_end)) {
    // A copy that cannot be registered is given up; the cleared path then takes the same way out
    // as a copy that was never created.
    discard_copy(copy_path);
    copy_path.clear();
  }
  if (copy_path.empty()) {
    console.write_text(std::string(sjis::kLogNotConverted) + "\n");
    return source;
  }
  ScanProgress progress(console, percent_from_size, ProgressLine{sjis::kConvertingLog, false});
  LogCopyResult result = copy_log_as_shift_jis(log_path, charset, copy, &progress);
  // A copy broken off halfway would pass for a shorter log, so it is discarded.
  if (result.outcome != LogCopyOutcome::copied) {
    discard_copy(copy_path);
    console.write_text(std::string(sjis::kLogNotConverted) + "\n");
    return source;
  }
  say_converted(console, charset, result.replaced);
  // Set only on success: a copy_path that is not empty is what remove_log_copy goes by.
  source.path = source.copy_path = copy_path;
  return source;
}

void remove_log_copy(const LogSource& source) {
  if (!source.copy_path.empty()) discard_copy(source.copy_path);
}

}  // namespace zev
