// Times a search over a log, scanned first (untimed) for zev_temp.idx in
// the current directory and the entries' extents, and prints each run's
// time and the peak resident memory. Usage: entry_search_perftest LOG
// PATTERN [RUNS]; the pattern is taken as Shift-JIS bytes.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "index/entry_search.h"
#include "index/index_file.h"
#include "index/log_scanner.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s LOG PATTERN [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string log = argv[1];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  zev::EntryExtentFile extents;
  zev::ListBounds bounds;
  if (!extents.create() ||
      zev::scan_log(log, 23, bounds, nullptr, zev::default_chunk_plan(), nullptr, &extents) !=
          zev::ScanOutcome::complete ||
      !extents.finish()) {
    std::fprintf(stderr, "scan did not complete\n");
    return 1;
  }
  zev::SearchPattern pattern;
  if (zev::parse_search_pattern(argv[2], pattern) != zev::PatternError::none) {
    std::fprintf(stderr, "bad pattern\n");
    return 2;
  }
  const long rss_before = peak_rss_kib();
  for (int i = 0; i < runs; ++i) {
    zev::EntrySearch search(log, zev::kIndexFileName, &extents);
    zev::MatchSet matches;
    auto start = Clock::now();
    if (search.search(pattern, matches) != zev::SearchOutcome::done) {
      std::fprintf(stderr, "search failed\n");
      return 1;
    }
    double first = seconds_since(start);
    start = Clock::now();
    search.search(pattern, matches);
    double again = seconds_since(start);
    std::printf("%.3f %.3f %u %u\n", first, again, matches.count(), matches.size());
  }
  std::printf("rss_kib %ld %ld\n", rss_before, peak_rss_kib());
  return 0;
}
