// The "scanning" line of the log scan, with a running percentage on a
// terminal when the log is large enough for the scan to take a while.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "index/log_scanner.h"
#include "platform/console.h"
#include "platform/sjis_texts.h"

namespace zev {

// Logs larger than this show the percentage (on a terminal).
inline constexpr uint64_t kPercentFromSize = uint64_t{64} << 20;

// What the progress line says, and whether it stays on the screen.
struct ProgressLine {
  std::string_view message = sjis::kScanning;
  // false: the line is drawn only with a percentage, and erased at the end.
  bool stays = true;
};

class ScanProgress : public ScanListener {
 public:
  // The percentage is drawn only when the console's output is a terminal,
  // and only for logs larger than percent_from_size.
  explicit ScanProgress(Console& console, uint64_t percent_from_size = kPercentFromSize, ProgressLine line = {});

  // Prints the scanning message; without a percentage, with its line end.
  void scan_started(uint64_t log_size) override;
  // Redraws the percentage for the position reached, at most about ten
  // times a second.
  void scan_reached(uint64_t position) override;
  // Leaves the message alone on its line, followed by its line end.
  void scan_finished() override;

 private:
  Console& console_;
  uint64_t percent_from_size_;
  ProgressLine line_;
  bool show_percent_ = false;
  uint64_t total_ = 0;
  unsigned shown_ = 0;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace zev
