#include "reply/editor_charset.h"

#include <cerrno>
#include <cstdio>

#include "platform/binary_file.h"
#include "platform/charset_conversion.h"
#include "platform/file_replace.h"
#include "platform/temp_file.h"

namespace zev {

namespace {

enum class ReadResult { read, missing, failed };

ReadResult read_whole_file(const std::string& path, std::string& bytes) {
  BinaryFile file;
  bytes.clear();
  if (!file.open(path, OpenMode::read)) return errno == ENOENT ? ReadResult::missing : ReadResult::failed;
  char piece[64 * 1024];
  for (;;) {
    const long long n = file.read(piece, sizeof piece);
    if (n < 0) return ReadResult::failed;
    if (n == 0) return ReadResult::read;
    bytes.append(piece, static_cast<size_t>(n));
  }
}

bool write_whole_file(BinaryFile& file, const std::string& bytes) {
  const bool written = file.write(bytes.data(), bytes.size());
  return file.close() && written;
}

// A new private temporary file holding bytes; empty when none can be made.
std::string write_temp_file(std::string_view name, const std::string& bytes) {
  std::string path = create_private_temp_file(name);
  if (path.empty()) return path;
  // The file was just made, empty and private: opened as it is, never
  // created again under its name.
  BinaryFile file;
  if (!file.open(path, OpenMode::read_write) || !write_whole_file(file, bytes)) {
    std::remove(path.c_str());
    return {};
  }
  return path;
}

// The line (from 1) that holds byte `at` of text.
size_t line_of(const std::string& text, size_t at) {
  size_t line = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// Every line end as CR LF, as the PADFILE is kept.
std::string with_crlf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

bool reply_file_to_utf8(const std::string& path) {
  std::string bytes;
  if (read_whole_file(path, bytes) != ReadResult::read) return false;
  // Rewritten in place and never created here: whatever the name stands
  // for, it is the file the reply was just written to.
  BinaryFile file;
  if (!file.open(path, OpenMode::read_write)) return false;
  const std::string utf8 = convert_text(SourceCharset::cp932, bytes).text;
  const bool sized = file.truncate(0);
  return write_whole_file(file, utf8) && sized;
}

BackToShiftJis reply_file_from_utf8(const std::string& path) {
  BackToShiftJis back;
  std::string bytes;
  if (read_whole_file(path, bytes) != ReadResult::read) {
    back.outcome = BackOutcome::no_text;
    return back;
  }
  ConvertedText converted = convert_text(SourceCharset::utf8, bytes);
  if (converted.replaced > 0) {
    back.outcome = BackOutcome::unconvertible;
    back.line = converted.first_replaced.line;
    return back;
  }
  back.path = write_temp_file("zev-reply", converted.text);
  back.outcome = back.path.empty() ? BackOutcome::failed : BackOutcome::written;
  return back;
}

PadfileUtf8Copy make_padfile_utf8_copy(const std::string& pad_path) {
  PadfileUtf8Copy copy;
  std::string original;
  if (read_whole_file(pad_path, original) == ReadResult::failed) return copy;
  ConvertedText utf8 = convert_text(SourceCharset::cp932, original);
  if (utf8.replaced > 0) {
    copy.outcome = CopyOutcome::not_round_trip;
    copy.line = utf8.first_replaced.line;
    return copy;
  }
  // Some characters have two Shift-JIS codes, and UTF-8 keeps only one.
  const std::string back = convert_text(SourceCharset::utf8, utf8.text).text;
  if (back != original) {
    size_t at = 0;
    while (at < back.size() && at < original.size() && back[at] == original[at]) ++at;
    copy.outcome = CopyOutcome::not_round_trip;
    copy.line = line_of(original, at);
    return copy;
  }
  copy.path = write_temp_file("zev-padfile", utf8.text);
  if (copy.path.empty()) return copy;
  copy.outcome = CopyOutcome::ready;
  copy.handed_out = std::move(utf8.text);
  return copy;
}

PadfileWriteBack write_back_padfile(const std::string& pad_path, const PadfileUtf8Copy& copy) {
  PadfileWriteBack result;
  std::string edited;
  if (read_whole_file(copy.path, edited) != ReadResult::read) return result;
  if (edited == copy.handed_out) {
    result.outcome = WriteBackOutcome::unchanged;
    return result;
  }
  ConvertedText converted = convert_text(SourceCharset::utf8, edited);
  if (converted.replaced > 0) {
    result.outcome = WriteBackOutcome::unconvertible;
    result.line = converted.first_replaced.line;
    return result;
  }
  // Beside the PADFILE (where a link to it points), so that the rename
  // stays on its file system and a link stays a link.
  const std::string target = link_target(pad_path);
  BinaryFile file;
  const std::string fresh = create_private_file(file, target + ".zev-", ".tmp");
  if (fresh.empty()) return result;
  const bool written = write_whole_file(file, with_crlf(converted.text));
  copy_permissions(target, fresh);
  if (!written || !replace_file(fresh, target)) {
    std::remove(fresh.c_str());
    return result;
  }
  result.outcome = WriteBackOutcome::replaced;
  return result;
}

}  // namespace zev
