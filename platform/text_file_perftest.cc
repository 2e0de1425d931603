// Measures how fast TextReader reads a large log-like file in lines of at
// most 255 bytes (the scanner's reads) and 80 bytes (display lines), next
// to plain read() of the same file. Prints min/median/max over the runs.
//
//   text_file_perftest [--dir D] [--mib N] [--runs R] [--keep] [--reuse]
//
// --keep leaves the file in place; --reuse takes a kept file of the same size.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_file.h"

namespace {

struct Options {
  std::string dir = "/tmp";
  uint64_t mib = 1024;
  int runs = 5;
  bool keep = false;
  bool reuse = false;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--dir" && has_value) o.dir = argv[++i];
    else if (a == "--mib" && has_value) o.mib = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--runs" && has_value) o.runs = std::atoi(argv[++i]);
    else if (a == "--keep") o.keep = true;
    else if (a == "--reuse") o.reuse = true;
    else return false;
  }
  return o.mib > 0 && o.runs > 0;
}

struct Rng {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
};

// Appends one line of 40 to 100 bytes before its CR LF: ASCII words and
// double-byte Shift-JIS characters, as in a log's bodies.
void append_line(Rng& rng, std::string& out) {
  char line[104];
  size_t length = 40 + rng.below(61);
  size_t i = 0;
  uint64_t bits = rng.next();
  int left = 4;  // 16-bit draws left in bits
  while (i < length) {
    if (left == 0) {
      bits = rng.next();
      left = 4;
    }
    unsigned r = static_cast<unsigned>(bits & 0xFFFF);
    bits >>= 16;
    --left;
    if (r % 3 == 0) {
      line[i++] = (r >> 2) % 7 == 0 ? ' ' : static_cast<char>('a' + (r >> 2) % 26);
    } else if (i + 2 <= length) {
      // Hiragana, katakana or a kanji of the first level.
      unsigned kind = (r >> 2) % 3;
      unsigned lead = kind == 0 ? 0x82 : kind == 1 ? 0x83 : 0x89 + (r >> 4) % 7;
      unsigned trail = kind == 0 ? 0x9F + (r >> 8) % 83 : kind == 1 ? 0x40 + (r >> 8) % 87 : 0x40 + (r >> 8) % 0xBD;
      line[i++] = static_cast<char>(lead);
      line[i++] = static_cast<char>(trail == 0x7F ? 0x80 : trail);
    } else {
      line[i++] = '.';
    }
  }
  line[i++] = '\r';
  line[i++] = '\n';
  out.append(line, i);
}

bool generate(const std::string& path, uint64_t bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  Rng rng;
  std::string chunk;
  uint64_t written = 0;
  while (written < bytes) {
    chunk.clear();
    while (chunk.size() < (size_t{1} << 20)) append_line(rng, chunk);
    size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), bytes - written));
    if (::write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) {
      ::close(fd);
      return false;
    }
    written += n;
  }
  return ::close(fd) == 0;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One pass with read_line(buf, max); returns seconds, counts line ends.
double time_read_line(const std::string& path, size_t max, uint64_t& lines) {
  zev::TextReader reader;
  if (!reader.open(path)) return -1;
  std::vector<char> buf(max + 1);
  size_t length = 0;
  lines = 0;
  auto t0 = std::chrono::steady_clock::now();
  while (reader.read_line(buf.data(), max, length) == zev::ReadStatus::ok) lines += buf[length - 1] == '\n';
  return seconds_since(t0);
}

// One pass of plain read() in 1 MiB blocks: the floor that the system sets.
double time_plain_read(const std::string& path, uint64_t& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::unique_ptr<char[]> buf(new char[1 << 20]);
  bytes = 0;
  auto t0 = std::chrono::steady_clock::now();
  ssize_t r;
  while ((r = ::read(fd, buf.get(), 1 << 20)) > 0) bytes += static_cast<uint64_t>(r);
  double s = seconds_since(t0);
  ::close(fd);
  return s;
}

template <typename F>
void report(const char* name, int runs, uint64_t bytes, F pass) {
  std::vector<double> secs;
  uint64_t count = 0;
  for (int i = 0; i < runs; ++i) secs.push_back(pass(count));
  std::sort(secs.begin(), secs.end());
  auto rate = [&](double s) { return static_cast<double>(bytes) / s / 1e9; };
  std::printf("%-22s GB/s min %.2f  median %.2f  max %.2f   (s: %.3f/%.3f/%.3f, count %llu)\n", name,
              rate(secs.back()), rate(secs[secs.size() / 2]), rate(secs.front()), secs.front(),
              secs[secs.size() / 2], secs.back(), static_cast<unsigned long long>(count));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: %s [--dir D] [--mib N] [--runs R] [--keep] [--reuse]\n", argv[0]);
    return 2;
  }
  std::string path = o.dir + "/zev_text_perftest.txt";
  uint64_t bytes = o.mib << 20;
  auto t0 = std::chrono::steady_clock::now();
  struct stat st;
  bool reusable = o.reuse && ::stat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_size) == bytes;
  if (!reusable && !generate(path, bytes)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf(reusable ? "file %s: %llu bytes, reused (%.2f s)\n" : "file %s: %llu bytes, generated in %.2f s\n", path.c_str(), static_cast<unsigned long long>(bytes),
              seconds_since(t0));
  uint64_t warm = 0;
  time_plain_read(path, warm);

  report("plain read()", o.runs, bytes, [&](uint64_t& n) { return time_plain_read(path, n); });
  report("read_line(buf, 255)", o.runs, bytes, [&](uint64_t& n) { return time_read_line(path, 255, n); });
  report("read_line(buf, 80)", o.runs, bytes, [&](uint64_t& n) { return time_read_line(path, 80, n); });
  if (!o.keep) ::unlink(path.c_str());
  return 0;
}
