// Shared helpers of the index tests: a private working directory, logs
// written from strings, and zev_temp.idx read back.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "index/index_file.h"
#include "index/index_record.h"

namespace zev::testing {

// Runs each test in a fresh directory of its own, since the index file has
// a fixed name in the current directory.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zev-index-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path old_dir_;
  std::filesystem::path dir_;
};

// The text with every line end written as CR LF, as the logs hold it.
inline std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every record of zev_temp.idx; fails the test when it holds a partial one.
inline std::vector<IndexRecord> read_index() {
  std::string bytes = read_file(kIndexFileName);
  EXPECT_EQ(bytes.size() % kRecordSize, 0u);
  std::vector<IndexRecord> records(bytes.size() / kRecordSize);
  for (size_t i = 0; i < records.size(); ++i) {
    decode_record(reinterpret_cast<const unsigned char*>(bytes.data()) + i * kRecordSize, records[i]);
  }
  return records;
}

// A text field's text, up to its NUL.
template <size_t N>
std::string text(const char (&field)[N]) {
  return std::string(field, text_field_length(field, N));
}

}  // namespace zev::testing
