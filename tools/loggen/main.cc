// zev-loggen: writes synthetic ASAHI-NET logs for tests and benchmarks.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/loggen/log_generator.h"
#include "tools/loggen/options.h"

namespace {

// A short write counts as failure. Empty input succeeds, since zero bytes are asked for and zero
// are written.
bool write_all(std::FILE* file, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zev::loggen;
  Options options;
  bool help = false;
  std::string error;
  // argv[0], the program name, is left out. Bad arguments exit with 2, while file and write errors
  // exit with 1.
  if (!parse_options(std::vector<std::string>(argv + 1, argv + argc), options, help, error)) {
    std::fprintf(stderr, "zev-loggen: %s\n%s", error.c_str(), usage_text());
    return 2;
  }
  // Looked at only after all arguments have parsed, so "--help --seed x" reports the bad seed and
  // exits with 2.
  if (help) {
    std::fputs(usage_text(), stdout);
    return 0;
  }
  std::FILE* out = stdout;
  if (!options.output.empty()) {
    // Binary mode keeps the CR LF bytes as generated. A text mode that translates line ends would
    // shift every offset in the manifest.
    out = std::fopen(options.output.c_str(), "wb");
    if (out == nullptr) {
      std::perror(options.output.c_str());
      return 1;
    }
  }
  std::FILE* manifest = nullptr;
  if (!options.manifest.empty()) {
    manifest = std::fopen(options.manifest.c_str(), "w");
    if (manifest == nullptr) {
      std::perror(options.manifest.c_str());
      return 1;
    }
  }
  bool ok = true;
  // Once a write has failed, ok stays false and further pieces are dropped, though generation
  // itself runs to its end.
  generate_log(
      options, [&](std::string_view bytes) { ok = ok && write_all(out, bytes); },
      [&](const ManifestEntry& entry) {
        if (manifest == nullptr) return;
        if (entry.known) {
          std::fprintf(manifest, "%llu\t%s\t%lld\t%lld\t%lld\t%lld\n", static_cast<unsigned long long>(entry.offset),
                       entry.kind.c_str(), static_cast<long long>(entry.number), static_cast<long long>(entry.lines),
                       static_cast<long long>(entry.body_start), static_cast<long long>(entry.body_end));
        } else {
          // Four question marks stand in for the numbers, so the line keeps the same six
          // tab-separated columns.
          std::fprintf(manifest, "%llu\t%s\t?\t?\t?\t?\n", static_cast<unsigned long long>(entry.offset),
                       entry.kind.c_str());
        }
      });
  // Buffered bytes may fail only when they are flushed. For standard output, which is not closed
  // here, this is the last check.
  if (std::fflush(out) != 0) ok = false;
  if (out != stdout && std::fclose(out) != 0) ok = false;
  if (manifest != nullptr && std::fclose(manifest) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "zev-loggen: write failed\n");
    return 1;
  }
  return 0;
}
