// Measures the Shift-JIS to UTF-8 display translation: one 80 x 23 page of
// mixed kanji, kana and ASCII with a fresh translator (cold cache) and with
// a warm one, and the throughput on 64 MiB. Prints min/median/max.
//
//   display_charset_perftest [--runs R]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display_charset.h"
#include "platform/shift_jis.h"

namespace {

using Clock = std::chrono::steady_clock;

// A page of text: double-byte characters from across the table, with ASCII.
std::string make_page() {
  std::string page;
  unsigned seed = 12345;
  for (int row = 0; row < 23; ++row) {
    std::string line;
    while (line.size() < 78) {
      seed = seed * 1103515245u + 12345u;
      unsigned r = (seed >> 16) & 0x7FFF;
      if (r % 4 == 0) {
        line += "abc ";
      } else {
        unsigned char lead = static_cast<unsigned char>(0x88 + r % 0x17);  // kanji rows
        unsigned char trail = static_cast<unsigned char>(0x40 + (r / 7) % 0x3F);
        line.push_back(static_cast<char>(lead));
        line.push_back(static_cast<char>(trail));
      }
    }
    page += line + "\n";
  }
  return page;
}

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void report(const char* what, std::vector<double> v, const char* unit) {
  std::sort(v.begin(), v.end());
  std::printf("%-34s min %10.1f  median %10.1f  max %10.1f %s\n", what, v.front(), v[v.size() / 2], v.back(), unit);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  const std::string page = make_page();
  std::vector<double> cold, warm, throughput;
  size_t sink = 0;
  for (int run = 0; run < runs; ++run) {
    std::string out;
    auto t0 = Clock::now();
    zev::DisplayTranslator fresh(1);
    fresh.translate(page, out);
    cold.push_back(micros(Clock::now() - t0));
    sink += out.size();

    out.clear();
    t0 = Clock::now();
    fresh.translate(page, out);
    warm.push_back(micros(Clock::now() - t0));

    const size_t pages = (64u << 20) / page.size();
    t0 = Clock::now();
    for (size_t p = 0; p < pages; ++p) {
      out.clear();
      fresh.translate(page, out);
      sink += out.size();
    }
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    throughput.push_back(static_cast<double>(pages * page.size()) / secs / 1e6);
  }
  std::printf("page of %zu bytes, %d runs\n", page.size(), runs);
  report("page, fresh translator", cold, "us");
  report("page, warm translator", warm, "us");
  report("64 MiB of pages, warm", throughput, "MB/s");
  return sink == 0 ? 1 : 0;
}
