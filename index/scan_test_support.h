// Shared helpers of the index tests: a private working directory, logs
// written from strings, and zev_temp.idx read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "index/index_file.h"
#include "index/index_record.h"
#include "platform/sjis_texts.h"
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

// Logs of nothing but entries, as dense as the rules allow, of at least
// `bytes` bytes in CR LF: what makes the read-ahead tables largest.
enum class DenseShape {
  tiny_articles,  // a header line with its "(" and a separator
  long_headers,   // header lines of 254 bytes, fields at their widths, a full subject line
  tiny_mails,
  in_one_body,    // tiny articles, all inside the body of one article
};

inline std::string dense_log(DenseShape shape, size_t bytes) {
  std::string log;
  if (shape == DenseShape::in_one_body) log = "=== <1> c, a(b) x, 99999999\r\n---\r\n";
  for (int n = 0; log.size() < bytes; ++n) {
    const std::string number = std::to_string(n % 30000);
    switch (shape) {
      case DenseShape::tiny_articles:
      case DenseShape::in_one_body:
        log += "=== <" + number + ">(\r\n---\r\n";
        break;
      case DenseShape::long_headers: {
        std::string head = "=== <" + number + "> " + std::string(29, 'C') + ", " + std::string(79, 'I') + "(" +
                           std::string(49, 'H') + ") ";
        head += std::string(254 - head.size() - 3, 'y') + ", 1";
        log += head + "\r\n" + std::string(sjis::kSubjectLabel) + std::string(79, 'S') + "\r\n---\r\nx\r\n";
        break;
      }
      case DenseShape::tiny_mails:
        log += "=== <" + number + "> > inbox, a\r\n---\r\n";
        break;
    }
  }
  return log;
}

}  // namespace zev::testing
