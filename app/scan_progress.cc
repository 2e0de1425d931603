/*
 * Draws a log scan's progress line by listening to the scan: scan_started decides whether a
 * percentage is shown, scan_reached redraws it in place, and scan_finished takes it away. That
 * decision, held in show_percent_, governs the later calls, so scan_started must come first.
 * Without a percentage the line is written once at the start, if at all.
 */
#include "app/scan_progress.h"

#include <cstdio>

#include "platform/sjis_texts.h"

namespace zev {

namespace {
constexpr auto kMinInterval = std::chrono::milliseconds(100);
}  // namespace

ScanProgress::ScanProgress(Console& console, uint64_t percent_from_size, ProgressLine line)
    : console_(console), percent_from_size_(percent_from_size), line_(line) {}

void ScanProgress::scan_started(uint64_t log_size) {
  total_ = log_size;
  show_percent_ = console_.output_is_terminal() && log_size > percent_from_size_ && log_size > 0;
  if (!show_percent_) {
    if (line_.stays) {
      console_.write_text(line_.message);
      console_.write_text("\n");
    }
  } else {
    console_.write_text(line_.message);
    console_.write_text(" 0%");
    last_draw_ = std::chrono::steady_clock::now();
  }
  console_.flush();
}

void ScanProgress::scan_reached(uint64_t position) {
  if (!show_percent_) return;
  // total_ is not zero here, as show_percent_ needs a log_size above the threshold. The division
  // rounds down: 50 MiB of 200 MiB gives 25.
  auto percent = static_cast<unsigned>(position * 100 / total_);
  if (percent == shown_ || percent > 100) return;
  auto now = std::chrono::steady_clock::now();
  if (now - last_draw_ < kMinInterval) return;
  last_draw_ = now;
  shown_ = percent;
  char figure[8];
  int n = std::snprintf(figure, sizeof figure, " %u%%", percent);
  console_.move_to_line_start();
  console_.write_text(line_.message);
  console_.write_text(std::string_view(figure, static_cast<size_t>(n)));
  console_.flush();
}

void ScanProgress::scan_finished() {
  if (!show_percent_) return;
  show_percent_ = false;
  console_.move_to_line_start();
  // Writing the message over itself puts the cursor just after it, so the erase that follows
  // removes only the figure; with stays false it removes the whole line.
  if (line_.stays) console_.write_text(line_.message);
  console_.erase_to_line_end();
  if (line_.stays) console_.write_text("\n");
  console_.flush();
}

}  // namespace zev
