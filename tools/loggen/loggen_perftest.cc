// Measures how fast zev-loggen's generator writes logs: into a file (the
// way benchmarks and tests use it) and into memory (generation alone).
// Prints min/median/max MB/s (10^6 bytes) over the runs of each profile.
//
//   loggen_perftest [--dir D] [--mib N] [--runs R]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/loggen/log_generator.h"

namespace {

using zev::loggen::Options;
using zev::loggen::Profile;

struct Bench {
  std::string dir = "/tmp";
  uint64_t mib = 1024;
  int runs = 3;
};

// Returns false for an unknown option or one without its value. Text that is not a number converts
// to 0, which the final check rejects along with zero itself.
bool parse(int argc, char** argv, Bench& bench) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--dir" && has_value) bench.dir = argv[++i];
    else if (arg == "--mib" && has_value) bench.mib = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--runs" && has_value) bench.runs = std::atoi(argv[++i]);
    else return false;
  }
  return bench.mib > 0 && bench.runs > 0;
}

// One run; returns MB/s, or a negative value when the file cannot be written.
double run_once(const Options& options, const std::string& path) {
  // An empty path means generation into memory alone: no file is opened and the sink just counts
  // bytes.
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (!path.empty() && file == nullptr) return -1;
  uint64_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  zev::loggen::generate_log(
      options,
      [&](std::string_view piece) {
        bytes += piece.size();
        if (file != nullptr) std::fwrite(piece.data(), 1, piece.size(), file);
      },
      nullptr);
  // Closing comes before the clock is read, so writing out what stdio still buffers counts towards
  // the time, while removing the file does not.
  if (file != nullptr) std::fclose(file);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!path.empty()) std::remove(path.c_str());
  return static_cast<double>(bytes) / 1e6 / seconds;
}

// Takes its own copy because it sorts, and needs at least one rate, which parse ensures by
// refusing zero runs. With an even number of runs the median is the upper middle one: of 4 rates,
// the third.
void report(const char* what, std::vector<double> rates) {
  std::sort(rates.begin(), rates.end());
  std::printf("%-28s min %7.0f  median %7.0f  max %7.0f MB/s\n", what, rates.front(), rates[rates.size() / 2],
              rates.back());
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench;
  if (!parse(argc, argv, bench)) {
    std::fprintf(stderr, "usage: loggen_perftest [--dir D] [--mib N] [--runs R]\n");
    return 2;
  }
  const std::string path = bench.dir + "/loggen_perftest.log";
  std::printf("%llu MiB per run, %d runs\n", static_cast<unsigned long long>(bench.mib), bench.runs);
  for (Profile profile : {Profile::realistic, Profile::small}) {
    for (bool adversarial : {false, true}) {
      Options options;
      // Shifting by 20 turns MiB into bytes, so the default 1024 gives 1073741824, while rates are
      // printed in units of 10^6 bytes.
      options.size = bench.mib << 20;
      options.profile = profile;
      options.adversarial = adversarial;
      for (bool to_file : {true, false}) {
        std::vector<double> rates;
        for (int run = 0; run < bench.runs; ++run) {
          // Seeds start again at 1 for each combination, so the file and memory figures come from
          // the same logs.
          options.seed = static_cast<uint64_t>(run + 1);
          const double rate = run_once(options, to_file ? path : std::string());
          // Only a failed open gives a negative rate, and it ends the whole program because later
          // file runs use the same path.
          if (rate < 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
          }
          rates.push_back(rate);
        }
        const std::string what = std::string(profile == Profile::small ? "small" : "realistic") +
                                 (adversarial ? " adversarial" : "") + (to_file ? ", to file" : ", in memory");
        report(what.c_str(), rates);
      }
    }
  }
  return 0;
}
