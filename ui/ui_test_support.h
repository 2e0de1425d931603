// Shared pieces of the screen tests: a temporary working directory with an
// index and a log, a console that keeps each key's output apart, and a small
// model of the terminal that shows what the escape sequences leave on it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "index/index_file.h"
#include "index/index_record.h"
#include "platform/binary_file.h"
#include "platform/scripted_console.h"
#include "platform/temp_dir_for_test.h"

namespace zev::testing {

inline void set_text(char* field, size_t width, const std::string& text) {
  set_text_field(field, width, text.data(), text.size());
}

inline IndexRecord make_record(int16_t number, const std::string& conference, const std::string& handle,
                               const std::string& subject, int16_t depth = -1) {
  IndexRecord r;
  r.depth = depth;
  r.number = number;
  set_text(r.conference, sizeof r.conference, conference);
  set_text(r.author_id, sizeof r.author_id, "ID0001");
  set_text(r.author_handle, sizeof r.author_handle, handle);
  set_text(r.subject, sizeof r.subject, subject);
  return r;
}

inline void write_index(const std::vector<IndexRecord>& records) {
  BinaryFile f;
  ASSERT_TRUE(f.open(kIndexFileName, OpenMode::create));
  for (const IndexRecord& r : records) ASSERT_TRUE(append_record(f, r));
  ASSERT_TRUE(f.close());
}

// Writes text as a log would hold it: every line end as CR LF.
inline void write_log(const std::string& path, const std::string& text) { write_file(path, crlf(text)); }

class ScreenModel;

// A scripted console that cuts its output at every key read: frames[0] is
// what was drawn before the first key, frames[k] what key k drew.
class FramedConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  Key read_key() override {
    frames.push_back(take_output());
    return ScriptedConsole::read_key();
  }
  // What the screen shows after every frame so far.
  ScreenModel screen();
  // Everything drawn after the last key read (frames end with it).
  std::vector<std::string> all_frames() {
    std::vector<std::string> all = frames;
    all.push_back(take_output());
    return all;
  }
  std::vector<std::string> frames;
};

// What the terminal shows: bytes placed by cursor addressing, one column per
// byte, with the reverse-video state of each cell. A line end moves one row
// down and leaves the column. ESC 7 and ESC 8 keep and restore the cursor
// (not the style); the alternate screen's switches are passed over.
class ScreenModel {
 public:
  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && (bytes[i + 1] == '7' || bytes[i + 1] == '8')) {
        if (bytes[i + 1] == '7') {
          saved_row_ = row_;
          saved_col_ = col_;
        } else {
          row_ = saved_row_;
          col_ = saved_col_;
        }
        ++i;
      } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t end = bytes.find_first_of("HJmhlK", i + 2);
        ASSERT_NE(end, std::string::npos) << "unfinished escape sequence";
        control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end;
      } else if (c == '\n') {
        ++row_;
      } else {
        put(c);
      }
    }
  }
  // The bytes of a row up to its last written cell.
  std::string text(unsigned row) const {
    auto it = rows_.find(row);
    return it == rows_.end() ? std::string() : it->second;
  }
  // Rows with at least one cell in reverse video.
  std::vector<unsigned> reverse_rows() const {
    std::vector<unsigned> out;
    for (const auto& [row, attrs] : reverse_)
      if (attrs.find('R') != std::string::npos) out.push_back(row);
    return out;
  }
  // Whether every cell of the row's text is in reverse video.
  bool all_reverse(unsigned row) const {
    auto it = reverse_.find(row);
    return it != reverse_.end() && !it->second.empty() && it->second.find(' ') == std::string::npos;
  }
  unsigned cursor_row() const { return row_; }
  unsigned cursor_column() const { return col_; }

 private:
  void control(const std::string& params, char final) {
    if (final == 'J') {
      rows_.clear();
      reverse_.clear();
    } else if (final == 'h' || final == 'l') {
      // the alternate screen on or off: nothing to model
    } else if (final == 'K') {
      std::string& line = rows_[row_];
      if (line.size() >= col_) line.resize(col_ - 1);
      std::string& attrs = reverse_[row_];
      if (attrs.size() >= col_) attrs.resize(col_ - 1);
    } else if (final == 'H') {
      row_ = static_cast<unsigned>(std::atoi(params.c_str()));
      col_ = static_cast<unsigned>(std::atoi(params.c_str() + params.find(';') + 1));
    } else if (params.empty() || params == "0") {
      reverse_on_ = false;
    } else if (params == "7") {
      reverse_on_ = true;
    }
  }
  void put(char c) {
    std::string& line = rows_[row_];
    std::string& attrs = reverse_[row_];
    if (line.size() < col_) {
      line.resize(col_, ' ');
      attrs.resize(col_, ' ');
    }
    line[col_ - 1] = c;
    attrs[col_ - 1] = reverse_on_ ? 'R' : ' ';
    ++col_;
  }
  std::map<unsigned, std::string> rows_;
  std::map<unsigned, std::string> reverse_;
  unsigned row_ = 1;
  unsigned col_ = 1;
  unsigned saved_row_ = 1;
  unsigned saved_col_ = 1;
  bool reverse_on_ = false;
};

inline ScreenModel FramedConsole::screen() {
  ScreenModel model;
  for (const std::string& f : all_frames()) model.feed(f);
  return model;
}

}  // namespace zev::testing
