// Times what a log converted to UTF-8 or EUC-JP costs at start: judging its
// first MiB, and copying it to Shift-JIS, against a plain read and write of
// the same bytes; prints min / median / max of a few runs.
// Usage: log_conversion_perftest LOG [RUNS]; writes its copy in the current
// directory and removes it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "index/log_charset.h"
#include "index/log_conversion.h"
#include "platform/binary_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kCopy = "zev_conversion_perftest.log";

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Reads the log in 1 MiB pieces and writes them unchanged.
bool plain_copy(const char* path) {
  int in = ::open(path, O_RDONLY);
  int out = ::open(kCopy, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0) return false;
  std::unique_ptr<char[]> buf(new char[1 << 20]);
  bool ok = true;
  for (ssize_t n; (n = ::read(in, buf.get(), 1 << 20)) > 0;) ok = ok && ::write(out, buf.get(), static_cast<size_t>(n)) == n;
  ::close(in);
  ::close(out);
  return ok;
}

void report(const char* name, std::vector<double> times, double mib) {
  std::sort(times.begin(), times.end());
  std::printf("%-14s s: min %.3f  median %.3f  max %.3f   (MiB/s at the median: %.0f)\n", name, times.front(),
              times[times.size() / 2], times.back(), mib / times[times.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s LOG [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  zev::BinaryFile log;
  if (!log.open(argv[1], zev::OpenMode::read)) return 1;
  const double mib = static_cast<double>(log.size()) / (1 << 20);
  std::string sample(zev::kLogSampleBytes, '\0');
  sample.resize(static_cast<size_t>(std::max(0LL, log.read(sample.data(), sample.size()))));
  log.close();

  std::vector<double> judge, convert, copy;
  zev::LogCharset charset = zev::LogCharset::shift_jis;
  size_t replaced = 0;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    charset = zev::detect_log_charset(sample, false);
    judge.push_back(seconds_since(start));

    std::remove(kCopy);
    zev::BinaryFile out;
    if (!out.open(kCopy, zev::OpenMode::create_private)) return 1;
    start = Clock::now();
    zev::LogCopyResult result =
        zev::copy_log_as_shift_jis(argv[1], charset == zev::LogCharset::euc_jp ? charset : zev::LogCharset::utf8, out);
    convert.push_back(seconds_since(start));
    if (result.outcome != zev::LogCopyOutcome::copied) return 1;
    replaced = result.replaced;

    start = Clock::now();
    if (!plain_copy(argv[1])) return 1;
    copy.push_back(seconds_since(start));
  }
  std::remove(kCopy);
  const char* names[] = {"Shift-JIS", "UTF-8", "EUC-JP"};
  std::printf("%.0f MiB, judged %s, %zu characters replaced\n", mib, names[static_cast<int>(charset)], replaced);
  report("judge 1 MiB", judge, 1.0);
  report("convert", convert, mib);
  report("read+write", copy, mib);
  return 0;
}
