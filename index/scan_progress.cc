/*
 * Draws one console line in three stages: begin prints the message, redraw rewrites it with a new
 * figure when update passes the next check position, and finish wipes the figure.
 */
#include "index/scan_progress.h"

#include <cstdio>

#include "platform/sjis_texts.h"

namespace zev {

namespace {
constexpr uint64_t kCheckEvery = uint64_t{1} << 20;  // bytes of log between clock reads
constexpr auto kMinInterval = std::chrono::milliseconds(100);
}  // namespace

// An empty log turns the percentage off, because redraw divides by the total.
ScanProgress::ScanProgress(Console& console, uint64_t total, bool show_percent)
    : console_(console), total_(total), show_percent_(show_percent && total > 0) {}

void ScanProgress::begin() {
  console_.write_text(sjis::kScanning);
  if (!show_percent_) {
    console_.write_text("\n");
  } else {
    console_.write_text(" 0%");
    last_draw_ = std::chrono::steady_clock::now();
    next_check_ = kCheckEvery;
  }
  console_.flush();
}

void ScanProgress::redraw(uint64_t position) {
  // Moved on before the early returns, so a skipped drawing also waits another 1 MiB before the
  // clock is read again.
  next_check_ = position + kCheckEvery;
  auto percent = static_cast<unsigned>(position * 100 / total_);
  if (percent == shown_ || percent > 100) return;
  auto now = std::chrono::steady_clock::now();
  if (now - last_draw_ < kMinInterval) return;
  last_draw_ = now;
  shown_ = percent;
  char figure[8];
  int n = std::snprintf(figure, sizeof figure, " %u%%", percent);
  console_.move_to_line_start();
  console_.write_text(sjis::kScanning);
  console_.write_text(std::string_view(figure, static_cast<size_t>(n)));
  console_.flush();
}

void ScanProgress::finish() {
  if (!show_percent_) return;
  // Makes a second finish, or a late update, do nothing.
  show_percent_ = false;
  console_.move_to_line_start();
  console_.write_text(sjis::kScanning);
  console_.erase_to_line_end();
  console_.write_text("\n");
  console_.flush();
}

}  // namespace zev
