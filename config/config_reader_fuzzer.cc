// Arbitrary bytes as the content of zev.cfg, read through the real
// text-mode file path. Checks that every setting stays a NUL-ended text of
// its width without a double quote, and that the accessor copes with it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/config_reader.h"
#include "config/get_config.h"
#include "config/settings.h"

namespace {

const std::string& scratch_path() {
  static const std::string path = [] {
    std::string pattern = "/tmp/zev_cfg_fuzz_XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) abort();
    close(fd);
    return pattern;
  }();
  return path;
}

template <size_t N>
void check_text(const char (&field)[N]) {
  size_t n = strnlen(field, N);
  if (n == N) abort();                             // lost its NUL
  if (std::memchr(field, '"', n) != nullptr) abort();  // quotes are never stored
  for (size_t i = n; i < N; ++i) {
    if (field[i] != '\0') abort();  // a shorter value clears the rest
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = scratch_path();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);

  zev::Settings settings;
  zev::reset_config(settings);
  if (!zev::read_config_file(path, settings)) abort();
  check_text(settings.editor);
  check_text(settings.padfile);
  check_text(settings.tempfile);
  check_text(settings.quote);
  check_text(settings.com_fwd);
  check_text(settings.com_in);
  check_text(settings.com_back);
  check_text(settings.rpl_fwd);
  check_text(settings.rpl_in);
  check_text(settings.rpl_back);
  if (settings.thread_off > 1) abort();
  for (int code = -1; code <= 14; ++code) zev::get_config(settings, static_cast<zev::ConfigItem>(code));
  return 0;
}
