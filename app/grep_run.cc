#include "app/grep_run.h"

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/log_source.h"
#include "app/scan_stage.h"
#include "config/load_config.h"
#include "config/settings.h"
#include "index/entry_extents.h"
#include "index/text_finder.h"
#include "index/entry_search.h"
#include "index/index_file.h"
#include "index/log_scanner.h"
#include "platform/binary_file.h"
#include "platform/console.h"
#include "platform/fatal_signals.h"
#include "platform/shell_message.h"
#include "platform/sjis_texts.h"
#include "platform/thread_start.h"
#include "thread/thread_builder.h"
#include "ui/list_browser.h"
#include "ui/list_search.h"
#include "ui/typed_pattern.h"

namespace zev {

namespace {

// Output is handed on in pieces of about this size, converted as a whole.
constexpr size_t kOutputPiece = size_t{1} << 20;

// Where the run's few lines of text go (the note on a converted log): to
// standard error, since standard output holds the matches alone. It reads
// no key and draws nothing.
class MessageConsole : public Console {
 public:
  Key read_key() override { return kEsc; }
  bool output_is_terminal() const override { return false; }
  void flush() override {}
  CommandResult run_command(const std::string&) override { return {}; }
  void restore() override {}

 protected:
  void emit_control(std::string_view) override {}
  void emit_text(std::string_view bytes) override { write_shell_message(ShellStream::err, bytes); }
  void use_alternate_screen(bool) override {}
};

// Hears whether reading the log failed during the scan: the scan takes such
// an error for the end of the log, which for a search would be an answer
// from part of the log given as the whole.
struct ReadFailureHeard : ScanListener {
  bool failed = false;
  void scan_started(uint64_t) override {}
  void scan_reached(uint64_t) override {}
  void scan_finished() override {}
  void scan_read_failed() override { failed = true; }
};

int fail(std::string_view message) {
  write_shell_message(ShellStream::err, "zev: " + std::string(message) + "\n");
  return kGrepError;
}

// Gathers the list lines of the matches as the search hands them on, and
// writes them out a piece at a time; a failed write stops the output.
class MatchPrinter {
 public:
  void print(const unsigned char* raw) {
    if (failed_) return;
    decode_record(raw, record_);
    out_ += format_list_line(record_);
    out_ += '\n';
    if (out_.size() >= kOutputPiece) flush();
  }
  // False when standard output took not every line.
  bool finish() {
    flush();
    return !failed_;
  }

 private:
  void flush() {
    // A line end is no control: the lines are neutralized a piece at a time.
    if (!failed_ && !write_shell_message(ShellStream::out, neutralize_controls(out_))) failed_ = true;
    out_.clear();
  }
  IndexRecord record_;
  std::string out_;
  bool failed_ = false;
};

int search_index(const std::string& log_path, const CommandLine& command_line, const Settings& settings) {
  SearchPattern pattern;
  std::string_view problem = read_typed_pattern(*command_line.grep_pattern, terminal_charset(), pattern);
  if (!problem.empty()) return fail(problem);

  // The entries' text is searched on another thread while the scan runs,
  // each entry as soon as the scan has found where its text ends. Without
  // threads the list is the scan's order, and the matching records are
  // printed on that thread too, as the scan writes them.
  const std::vector<TextFinder> finders = scan_order_finders(pattern);
  const bool threaded = settings.thread_off == 0;
  MatchPrinter printer;
  auto print = [&](const unsigned char* raw) { printer.print(raw); };
  ExtentQueue extents;
  StreamedMatches streamed(pattern, print);
  const bool streaming = !finders.empty() && !threaded;
  MatchSet text_matched;
  SearchOutcome searched = SearchOutcome::done;
  std::thread text_pass;
  if (!finders.empty()) {
    text_pass = start_thread([&] {
      BlockSearched take;
      if (streaming) take = [&](uint32_t first, std::span<const EntryExtent> block) {
        return streamed.take(text_matched, first, block);
      };
      searched = find_text_entries(log_path, extents, finders, text_matched, {}, take);
      if (searched != SearchOutcome::done) {
        extents.abandon();
        streamed.abandon();
      }
    });
  }
  ListBounds bounds;
  // Only with a text pass to take them: the queues hold a few blocks, and
  // the scan would wait for ever on a full one.
  ExtentQueue* ends = text_pass.joinable() ? &extents : nullptr;
  ReadFailureHeard read_failure;
  ScanOutcome outcome = scan_log(log_path, settings.vsize, bounds, &read_failure,
                                 default_chunk_plan(text_pass.joinable()), streaming ? &streamed : nullptr, ends);
  extents.close();
  streamed.close();
  if (text_pass.joinable()) text_pass.join();

  if (read_failure.failed) return fail(search_failure_message(SearchOutcome::log_unreadable));
  if (outcome == ScanOutcome::no_entries) return kGrepNoMatch;
  std::string message = scan_failure_message(outcome);
  if (!message.empty()) return fail(message.substr(0, message.size() - 1));
  if (searched != SearchOutcome::done) return fail(search_failure_message(searched));
  uint32_t matched = streamed.count();
  if (!streaming) {
    if (threaded) thread_index_file(kIndexFileName, kTreeFileName);
    MatchSet matches;
    searched = match_records(kIndexFileName, pattern, {&text_matched, &extents.positions()}, !threaded, matches, print);
    matched = matches.count();
  }
  if (!printer.finish()) return kGrepError;
  if (searched != SearchOutcome::done) return fail(search_failure_message(searched));
  return matched > 0 ? kGrepMatched : kGrepNoMatch;
}

}  // namespace

int run_grep(const CommandLine& command_line) {
  Settings settings;
  load_config(settings, command_line.program.c_str(), command_line.config_path);
  MessageConsole console;
  // A signal still leaves nothing behind.
  install_fatal_signal_handlers();
  const LogSource log = prepare_log_source(command_line.log_path, console);
  int status = search_index(log.path, command_line, settings);
  remove_log_copy(log);
  // Removed whatever the outcome, so a script leaves nothing behind: the
  // index this run made, never another ZEV's in the same directory.
  if (index_made_by_this_run() && !remove_index_file()) return kGrepError;
  return status;
}

}  // namespace zev
