// Times passing over a whole file as one body in display lines, by
// skip_display_lines and by reading every display line, next to plain
// read() of the file. Prints min / median / max of a few runs.
// Usage: display_line_reader_perftest FILE [RUNS]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "index/display_line_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never goes back, so a change of the system time during a run cannot distort a
// result.
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Gives the bytes read, 0 when the file cannot be opened. A read error ends the loop just as the
// end of the file does, leaving the total so far.
uint64_t plain_read(const char* path) {
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) return 0;
  constexpr size_t kChunk = size_t{1} << 20;
  std::unique_ptr<char[]> buf(new char[kChunk]);
  uint64_t total = 0;
  for (ssize_t n; (n = ::read(fd, buf.get(), kChunk)) > 0;) total += static_cast<uint64_t>(n);
  ::close(fd);
  return total;
}

// Display lines counted and bytes passed; skip or read each line.
int32_t pass_over(const char* path, bool skip, uint64_t& bytes) {
  zev::TextReader log;
  if (!log.open(path)) return -1;
  zev::DisplayLineState state;
  if (skip) {
    // A limit the count does not reach in practice, so the skip runs to the end of the log.
    zev::skip_display_lines(log, state, std::numeric_limits<int32_t>::max());
  } else {
    zev::DisplayLine line;
    // The condition does all the work; end and error both stop it.
    while (zev::read_display_line(log, state, line) == zev::ReadStatus::ok) {
    }
  }
  bytes = log.tell();
  return state.count;
}

// Takes the times by value, so sorting leaves the caller's order alone. There must be at least one
// time.
void report(const char* name, uint64_t bytes, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  double median = times[times.size() / 2];
  const double gigabytes = static_cast<double>(bytes) / 1e9;
  // The longest time gives the lowest speed: 2e9 bytes in 0.5, 1 and 2 s print as 1.00, 2.00 and
  // 4.00 GB/s, but the seconds run 0.500/1.000/2.000.
  std::printf("%-22s GB/s min %.2f  median %.2f  max %.2f   (s: %.3f/%.3f/%.3f)\n", name, gigabytes / times.back(),
              gigabytes / median, gigabytes / times.front(), times.front(), median, times.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
    return 2;
  }
  // atoi gives 0 for text that is no number, which becomes one run.
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<double> read_times, skip_times, line_times;
  uint64_t bytes = 0;
  int32_t skipped = 0, read = 0;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    bytes = plain_read(argv[1]);
    read_times.push_back(seconds_since(start));
    start = Clock::now();
    skipped = pass_over(argv[1], true, bytes);
    skip_times.push_back(seconds_since(start));
    start = Clock::now();
    read = pass_over(argv[1], false, bytes);
    line_times.push_back(seconds_since(start));
  }
  // Compares the counts of the last round only.
  if (skipped != read) {
    std::fprintf(stderr, "skip counted %d display lines, reading %d\n", skipped, read);
    return 1;
  }
  std::printf("%d display lines\n", skipped);
  report("plain read()", bytes, read_times);
  report("skip_display_lines", bytes, skip_times);
  report("read_display_line", bytes, line_times);
  return 0;
}
