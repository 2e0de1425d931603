// Feeds arbitrary bytes to the log scanner as a log and checks that the
// index it leaves always holds whole, well-formed records, and that reading
// the log ahead in tiny chunks on worker threads leaves the same index.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "index/index_file.h"
#include "index/index_record.h"
#include "index/log_scanner.h"
#include "platform/binary_file.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "log_scanner_fuzzer: %s\n", what);
  std::abort();
}

// Each input runs in a private directory, since the index file has a fixed
// name; the fuzzer's own directory is entered again afterwards, so that its
// relative corpus paths keep working.
class PrivateDir {
 public:
  PrivateDir() {
    static const std::filesystem::path dir = make_dir();
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~PrivateDir() { std::filesystem::current_path(home_); }

 private:
  static std::filesystem::path make_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zev-scan-fuzz-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr, "no temporary directory");
    return pattern;
  }
  std::filesystem::path home_;
};

std::string read_whole(const char* path) {
  std::string bytes;
  std::FILE* f = std::fopen(path, "rb");
  check(f != nullptr, "cannot read back");
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

bool has_nul(const char* field, size_t width) { return zev::text_field_length(field, width) < width; }

void check_index(uint64_t log_size, const zev::ListBounds& bounds, bool complete) {
  zev::BinaryFile index;
  check(index.open(zev::kIndexFileName, zev::OpenMode::read), "index missing");
  uint64_t size = index.size();
  check(size % zev::kRecordSize == 0, "partial record in the index");
  uint64_t count = size / zev::kRecordSize;
  if (complete) check(count > 0 && bounds.last_index == count - 1, "bounds do not match the index");
  zev::IndexRecord r;
  int64_t previous_offset = -1;
  for (uint64_t i = 0; i < count; ++i) {
    check(zev::read_next_record(index, r), "record unreadable");
    check(r.depth == -1 && r.seq == static_cast<int16_t>(i & 0xFFFF), "depth or seq wrong");
    check(static_cast<int64_t>(r.offset) > previous_offset && r.offset < log_size, "offset out of order");
    previous_offset = r.offset;
    check(has_nul(r.conference, sizeof r.conference) && has_nul(r.author_id, sizeof r.author_id) &&
              has_nul(r.author_handle, sizeof r.author_handle) && has_nul(r.subject, sizeof r.subject),
          "text field without NUL");
  }
}

// Where the scan says each entry's text ends.
struct Ends : zev::EntryEndSink {
  std::vector<std::pair<uint32_t, uint64_t>> ends;
  void entry_ended(uint32_t offset, uint64_t text_end) override { ends.emplace_back(offset, text_end); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrivateDir here;
  {
    std::FILE* log = std::fopen("fuzz.log", "wb");
    check(log != nullptr, "cannot write the log");
    if (size > 0) std::fwrite(data, 1, size, log);
    std::fclose(log);
  }
  zev::ListBounds bounds;
  zev::ChunkPlan alone;
  alone.workers = 0;
  Ends ends;
  zev::ScanOutcome outcome = zev::scan_log("fuzz.log", 23, bounds, nullptr, alone, nullptr, &ends);
  check(outcome == zev::ScanOutcome::complete || outcome == zev::ScanOutcome::no_entries, "unexpected outcome");
  check_index(size, bounds, outcome == zev::ScanOutcome::complete);
  const std::string index = read_whole(zev::kIndexFileName);

  // The chunk size comes from the input, so that edges fall everywhere;
  // chunks of 4 KiB hold whole entries, which the workers read ahead.
  for (size_t chunk_bytes : {size == 0 ? size_t{1} : size_t{1} + data[0] % 97, size_t{4096}}) {
    zev::ChunkPlan chunked;
    chunked.workers = 2;
    chunked.chunk_bytes = chunk_bytes;
    zev::ListBounds chunked_bounds;
    Ends chunked_ends;
    check(zev::scan_log("fuzz.log", 23, chunked_bounds, nullptr, chunked, nullptr, &chunked_ends) == outcome,
          "chunked outcome differs");
    check(read_whole(zev::kIndexFileName) == index, "chunked index differs");
    check(chunked_bounds.last_index == bounds.last_index && chunked_bounds.last_page == bounds.last_page,
          "chunked bounds differ");
    check(chunked_ends.ends == ends.ends, "chunked entry ends differ");
  }
  return 0;
}
