/*
 * Makes index files whose records can be told apart byte by byte, and turns a threaded index back
 * into records or one line of text. write_test_index appends the record that make_test_record
 * builds for each position, so a record's log position can still be read from its offset after
 * reordering. describe_index formats what read_test_index returns.
 */
#include "thread/test_index_for_test.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "index/index_file.h"
#include "platform/binary_file.h"

namespace zev {

namespace {
// Starts one byte past the NUL, so the text itself stays as set. For "ID0" with salt 1 the first
// byte filled is at index 4 and gets 31 + 28 = 59.
void fill_after_nul(char* field, size_t width, uint32_t salt) {
  for (size_t i = text_field_length(field, width) + 1; i < width; ++i) {
    field[i] = static_cast<char>((salt * 31u + i * 7u) & 0xFF);
  }
}
}  // namespace

IndexRecord make_test_record(const TestEntry& entry, uint32_t position) {
  IndexRecord r;
  r.depth = -1;
  r.seq = static_cast<int16_t>(static_cast<uint16_t>(position));
  r.number = static_cast<int16_t>(entry.number);
  r.reply_to = static_cast<int16_t>(entry.reply_to);
  set_text_field(r.conference, sizeof r.conference, entry.conference.data(), entry.conference.size());
  const std::string id = "ID" + std::to_string(position);
  set_text_field(r.author_id, sizeof r.author_id, id.data(), id.size());
  set_text_field(r.author_handle, sizeof r.author_handle, "handle", 6);
  const std::string subject = "subject " + std::to_string(position);
  set_text_field(r.subject, sizeof r.subject, subject.data(), subject.size());
  // The filling must follow the set_text_field calls, since it looks for the end of each text.
  // Different salts make the fields of one record differ too.
  fill_after_nul(r.conference, sizeof r.conference, position);
  fill_after_nul(r.author_id, sizeof r.author_id, position + 1);
  fill_after_nul(r.author_handle, sizeof r.author_handle, position + 2);
  fill_after_nul(r.subject, sizeof r.subject, position + 3);
  r.lines = static_cast<int16_t>(position % 50);
  r.offset = position;
  return r;
}

void write_test_index(const std::string& path, const std::vector<TestEntry>& entries) {
  BinaryFile file;
  if (!file.open(path, OpenMode::create)) throw std::runtime_error("cannot create " + path);
  for (size_t i = 0; i < entries.size(); ++i) append_record(file, make_test_record(entries[i], static_cast<uint32_t>(i)));
  if (!file.close()) throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<IndexRecord> read_test_index(const std::string& path) {
  std::vector<IndexRecord> records;
  BinaryFile file;
  // A file that cannot be opened gives the same empty result as an empty index.
  if (!file.open(path, OpenMode::read)) return records;
  IndexRecord r;
  while (read_next_record(file, r)) records.push_back(r);
  return records;
}

std::string describe_index(const std::string& path) {
  std::ostringstream out;
  for (const IndexRecord& r : read_test_index(path)) {
    if (out.tellp() > 0) out << ' ';
    // The number is printed unsigned, so 40000 does not show as -25536; a record not yet threaded
    // shows (-1).
    out << text_field(r.conference) << ' '
        << static_cast<uint16_t>(r.number) << '(' << r.depth << ')';
  }
  return out.str();
}

}  // namespace zev
