// Times a search over a log, scanned first (untimed) for zev_temp.idx in
// the current directory and the entries' extents, and prints each run's
// time and the peak resident memory. Usage: entry_search_perftest LOG
// PATTERN [RUNS]; the pattern is taken as Shift-JIS bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "index/entry_search.h"
#include "index/index_file.h"
#include "index/log_scanner.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A field of /proc/self/status in KiB (VmRSS: now, VmHWM: the peak since
// the last reset); -1 when the system has none.
long status_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

// Starts the peak over from the memory in use now, so that the scan's
// buffers do not hide the search's own peak.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5\n"; }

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
  const long rss_before = status_kib("VmRSS");
  reset_peak();
  for (int i = 0; i < runs; ++i) {
    // The text pass alone: the raw bytes of every entry's text.
    zev::EntryExtentFile::Reader reader(extents);
    zev::MatchSet text;
    auto start = Clock::now();
    if (zev::find_text_entries(log, reader, zev::scan_order_finders(pattern), text) != zev::SearchOutcome::done) {
      std::fprintf(stderr, "text pass failed\n");
      return 1;
    }
    double pass = seconds_since(start);
    // The whole search as the threaded list runs it: the pass, then every
    // record of the index mapped to its entry.
    zev::EntrySearch search(log, zev::kIndexFileName, &extents);
    zev::MatchSet matches;
    start = Clock::now();
    if (search.search(pattern, matches) != zev::SearchOutcome::done) {
      std::fprintf(stderr, "search failed\n");
      return 1;
    }
    double whole = seconds_since(start);
    std::printf("%.3f %.3f %u %u\n", pass, whole, matches.count(), matches.size());
  }
  std::printf("rss_kib %ld %ld\n", rss_before, status_kib("VmHWM"));
  return 0;
}
