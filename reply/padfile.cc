#include "reply/padfile.h"

#include <cstdint>
#include <cstdio>

#include "platform/binary_file.h"
#include "platform/text_file.h"

namespace zev {

namespace {

constexpr uint64_t kTailBytes = 128;
constexpr char kTextEnd = 0x1A;
constexpr size_t kPieceBytes = 80;

// What is needed to put the PADFILE back as it was.
struct PadState {
  bool created = false;
  uint64_t length = 0;    // the length before the append
  uint64_t text_end = 0;  // where the append starts
  std::string overwritten;  // the old bytes from text_end to length
};

// An existing PADFILE is appended to, also through a symlink; a missing one
// is made new, never through a dangling link.
bool open_padfile(BinaryFile& pad, const std::string& path, PadState& state) {
  if (pad.open(path, OpenMode::read_write)) return true;
  state.created = pad.open(path, OpenMode::create_shared);
  return state.created;
}

// Finds the text end, keeps the bytes from there on and moves there.
bool seek_text_end(BinaryFile& pad, PadState& state) {
  state.length = pad.size();
  uint64_t from = state.length > kTailBytes ? state.length - kTailBytes : 0;
  char tail[kTailBytes];
  size_t n = static_cast<size_t>(state.length - from);
  if (!pad.seek(from) || !pad.read_exact(tail, n)) return false;
  std::string_view bytes(tail, n);
  size_t end = bytes.find(kTextEnd);
  if (end == std::string_view::npos) end = n;
  state.text_end = from + end;
  state.overwritten = bytes.substr(end);
  return pad.seek(state.text_end);
}

bool copy_text(TextReader& text, BinaryFile& pad) {
  char piece[kPieceBytes + 1];
  size_t n = 0;
  for (;;) {
    ReadStatus status = text.read_line(piece, kPieceBytes, n);
    if (status == ReadStatus::end) return true;
    if (status == ReadStatus::error || !write_text_mode(pad, std::string_view(piece, n))) return false;
  }
}

void put_back(const std::string& path, const PadState& state) {
  if (state.created) {
    std::remove(path.c_str());
    return;
  }
  BinaryFile pad;
  if (!pad.open(path, OpenMode::read_write)) return;
  // Shrink first: it frees the space the failed append took.
  pad.truncate(state.length);
  if (pad.seek(state.text_end)) pad.write(state.overwritten.data(), state.overwritten.size());
  pad.close();
}

}  // namespace

PadfileResult append_to_padfile(const std::string& pad_path, std::string_view fwd, const std::string& text_path,
                                std::string_view back) {
  TextReader text;
  if (!text.open(text_path)) return PadfileResult::no_text;
  BinaryFile pad;
  PadState state;
  if (!open_padfile(pad, pad_path, state)) return PadfileResult::failed;
  bool ok = seek_text_end(pad, state) && write_text_mode(pad, fwd) && copy_text(text, pad) &&
            write_text_mode(pad, back);
  ok = pad.close() && ok;
  if (!ok) put_back(pad_path, state);
  return ok ? PadfileResult::appended : PadfileResult::failed;
}

}  // namespace zev
