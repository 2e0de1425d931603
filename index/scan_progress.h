// The "scanning" line of the log scan, with a running percentage on a
// terminal when the log is large enough for the scan to take a while.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/console.h"

namespace zev {

class ScanProgress {
 public:
  // show_percent: whether the percentage is drawn at all (a terminal and a
  // large log); total: the log's size in bytes.
  ScanProgress(Console& console, uint64_t total, bool show_percent);

  // Prints the scanning message; without a percentage, with its line end.
  void begin();
  // Redraws the percentage for the position reached, at most about ten
  // times a second; cheap enough to call for every line.
  void update(uint64_t position) {
    if (show_percent_ && position >= next_check_) redraw(position);
  }
  // Leaves the message alone on its line, followed by its line end.
  void finish();

 private:
  void redraw(uint64_t position);

  Console& console_;
  uint64_t total_;
  bool show_percent_;
  uint64_t next_check_ = 0;
  unsigned shown_ = 0;
  std::chrono::steady_clock::time_point last_draw_{};
};

}  // namespace zev
