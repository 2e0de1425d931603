// Shared helpers of the index tests: a private working directory, logs
// written from strings, and zev_temp.idx read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "index/index_file.h"
#include "index/index_record.h"
#include "platform/temp_dir_for_test.h"

namespace zev::testing {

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
  return std::string(text_field(field));
}

}  // namespace zev::testing
