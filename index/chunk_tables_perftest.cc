// Times what each chunk worker does to a chunk, on one thread (its CPU time), over a whole
// log read in chunks: the line table, then the entry table. Prints min /
// median / max of a few runs in ns per byte, and a checksum of every
// table's contents, so that two builds can be compared for both.
// Usage: chunk_tables_perftest LOG [RUNS [CHUNK_KIB]]; with ZEV_HOT set, the
// line table is built a second time on each chunk and timed apart.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "index/entry_table.h"
#include "index/line_table.h"
#include "platform/text_file.h"

namespace {

// This thread's CPU time: on a shared machine the wall clock also counts
// the time the thread waited for a CPU.
struct Clock {
  using time_point = std::chrono::nanoseconds;
  static time_point now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  }
};

// FNV-1a over the bytes given, carried from call to call.
uint64_t mix(uint64_t hash, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 0x100000001b3ULL;
  return hash;
}

uint64_t table_checksum(uint64_t hash, const zev::LineTable& lines, const zev::EntryTable& entries) {
  hash = mix(hash, &lines.first, sizeof lines.first);
  for (const zev::LineEntry& e : lines.lines) {
    hash = mix(hash, &e.end, sizeof e.end);
    hash = mix(hash, &e.display_lines, sizeof e.display_lines);
    hash = mix(hash, &e.last_length, sizeof e.last_length);
    hash = mix(hash, &e.flags, sizeof e.flags);
  }
  for (const zev::ParsedEntry& e : entries.entries) {
    const uint32_t fields[] = {e.line, e.text, e.resume_line, e.next_head, e.begin, e.text_end, e.next_begin,
                               static_cast<uint32_t>(e.number), static_cast<uint32_t>(e.lines),
                               static_cast<uint32_t>(e.reply_to), e.body_left, static_cast<uint32_t>(e.body),
                               e.text_end_back};
    hash = mix(hash, fields, sizeof fields);
    hash = mix(hash, e.written, sizeof e.written);
  }
  return mix(hash, entries.text.data(), entries.text.size());
}

void report(const char* name, std::vector<double> ns_per_byte) {
  std::sort(ns_per_byte.begin(), ns_per_byte.end());
  std::printf("%-12s min %.3f  median %.3f  max %.3f ns/byte\n", name, ns_per_byte.front(),
              ns_per_byte[ns_per_byte.size() / 2], ns_per_byte.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s LOG [RUNS [CHUNK_KIB]]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const size_t chunk = argc > 3 ? static_cast<size_t>(std::max(1, std::atoi(argv[3]))) << 10 : size_t{1} << 19;
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::unique_ptr<char[]> buffer(new char[1 + chunk + zev::kTextWindowSlack]());
  zev::LineTable lines;
  zev::EntryTable entries;
  std::vector<double> line_times, entry_times, hot_times;
  const bool hot = std::getenv("ZEV_HOT") != nullptr;
  uint64_t checksum = 0;
  for (int run = 0; run < runs; ++run) {
    double line_ns = 0, entry_ns = 0, hot_ns = 0;
    uint64_t bytes = 0;
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (uint64_t origin = 0;; origin += chunk) {
      // The byte before the chunk tells whether it begins a line.
      const size_t before = origin > 0 ? 1 : 0;
      const ssize_t got = ::pread(fd, buffer.get() + 1 - before, chunk + before, static_cast<off_t>(origin - before));
      if (got <= static_cast<ssize_t>(before)) break;
      const size_t n = static_cast<size_t>(got) - before;
      const char* data = buffer.get() + 1;
      std::memset(buffer.get() + 1 + n, 0, zev::kTextWindowSlack);
      const bool starts_line = before == 0 || buffer[0] == '\n';
      const auto t0 = Clock::now();
      zev::build_line_table(data, n, starts_line, lines);
      const auto t1 = Clock::now();
      if (hot) {
        // Once more on the same bytes, now in this core's cache.
        zev::build_line_table(data, n, starts_line, lines);
        hot_ns += std::chrono::duration<double, std::nano>(Clock::now() - t1).count();
      }
      const auto t1b = Clock::now();
      zev::build_entry_table(data, lines, entries);
      const auto t2 = Clock::now();
      line_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
      entry_ns += std::chrono::duration<double, std::nano>(t2 - t1b).count();
      bytes += n;
      hash = table_checksum(hash, lines, entries);
      if (n < chunk) break;
    }
    line_times.push_back(line_ns / static_cast<double>(bytes));
    entry_times.push_back(entry_ns / static_cast<double>(bytes));
    hot_times.push_back(hot_ns / static_cast<double>(bytes));
    checksum = hash;
  }
  ::close(fd);
  report("line table", line_times);
  report("entry table", entry_times);
  if (hot) report("line, cached", hot_times);
  std::printf("checksum %016llx\n", static_cast<unsigned long long>(checksum));
  return 0;
}
