// Times the log scan on a given log against a plain count of its line ends
// (what wc -l does), and prints min / median / max of a few runs.
// Usage: log_scanner_perftest LOG [RUNS [WORKERS [CHUNK_KIB]]]; writes
// zev_temp.idx in the current directory. WORKERS 0 reads the log on the
// scan's own thread; without it the machine's default plan is used.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "index/log_scanner.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts line ends the way wc -l does: large reads and memchr.
unsigned long long count_line_ends(const char* path) {
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) return 0;
  constexpr size_t kChunk = 1 << 17;
  std::unique_ptr<char[]> buf(new char[kChunk]);
  unsigned long long lines = 0;
  for (ssize_t n; (n = ::read(fd, buf.get(), kChunk)) > 0;) {
    const char* p = buf.get();
    const char* end = p + n;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr) {
      ++lines;
      ++p;
    }
  }
  ::close(fd);
  return lines;
}

void report(const char* name, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-12s min %.3fs  median %.3fs  max %.3fs\n", name, times.front(), times[times.size() / 2],
              times.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s LOG [RUNS]\n", argv[0]);
    return 2;
  }
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  zev::ChunkPlan chunks = zev::default_chunk_plan();
  if (argc > 3) chunks.workers = static_cast<unsigned>(std::atoi(argv[3]));
  if (argc > 4) chunks.chunk_bytes = static_cast<size_t>(std::atoi(argv[4])) << 10;
  std::vector<double> scan_times;
  std::vector<double> count_times;
  zev::ListBounds bounds;
  unsigned long long lines = 0;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    lines = count_line_ends(argv[1]);
    count_times.push_back(seconds_since(start));

    start = Clock::now();
    zev::ScanOutcome outcome = zev::scan_log(argv[1], 23, bounds, nullptr, chunks);
    scan_times.push_back(seconds_since(start));
    if (outcome != zev::ScanOutcome::complete) {
      std::fprintf(stderr, "scan did not complete (%d)\n", static_cast<int>(outcome));
      return 1;
    }
  }
  std::printf("%llu lines, %u records, %u workers, chunks of %zu KiB\n", lines, bounds.last_index + 1,
              chunks.workers, chunks.chunk_bytes >> 10);
  report("line count", count_times);
  report("scan_log", scan_times);
  return 0;
}
