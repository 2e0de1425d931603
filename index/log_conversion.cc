/*
 * Converts a log piece by piece through a single converter, so memory use does not grow with the
 * log. copy_log_as_shift_jis opens the log, picks the source charset and closes the copy whether
 * or not the log opens. convert_pieces runs the read, convert and write loop between, and its
 * outcome tells which side failed.
 */
#include "index/log_conversion.h"

#include <memory>

#include "platform/charset_conversion.h"

namespace zev {

namespace {

constexpr size_t kPieceBytes = size_t{1} << 20;

// Reads the log in pieces and writes each one converted.
LogCopyOutcome convert_pieces(BinaryFile& log, CharsetConverter& converter, BinaryFile& copy,
                              ScanListener* listener, uint64_t& next_report) {
  std::unique_ptr<char[]> piece(new char[kPieceBytes]);
  std::string out;
  bool first = true;
  for (;;) {
    const long long n = log.read(piece.get(), kPieceBytes);
    if (n < 0) return LogCopyOutcome::log_unread;
    out.clear();
    if (n == 0) {
      // A character cut at a piece's edge spans two convert calls, so what is still pending at the
      // end comes out only here.
      converter.finish(out);
      return copy.write(out.data(), out.size()) ? LogCopyOutcome::copied : LogCopyOutcome::copy_unwritten;
    }
    std::string_view text(piece.get(), static_cast<size_t>(n));
    // Only the log's first bytes can be a mark; the same bytes at a later piece's start are text.
    if (first && text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) text.remove_prefix(kUtf8ByteOrderMark.size());
    first = false;
    converter.convert(text, out);
    if (!copy.write(out.data(), out.size())) return LogCopyOutcome::copy_unwritten;
    if (listener != nullptr && log.tell() >= next_report) {
      listener->scan_reached(log.tell());
      next_report = log.tell() + kProgressStep;
    }
  }
}

}  // namespace

LogCopyResult copy_log_as_shift_jis(const std::string& log_path, LogCharset charset, BinaryFile& copy,
                                    ScanListener* listener) {
  LogCopyResult result;
  BinaryFile log;
  if (!log.open(log_path, OpenMode::read)) {
    copy.close();
    result.outcome = LogCopyOutcome::log_unread;
    return result;
  }
  CharsetConverter converter(charset == LogCharset::euc_jp ? SourceCharset::euc_jp : SourceCharset::utf8);
  if (listener != nullptr) listener->scan_started(log.size());
  uint64_t next_report = kProgressStep;
  result.outcome = convert_pieces(log, converter, copy, listener, next_report);
  if (listener != nullptr) listener->scan_finished();
  // close runs whatever the outcome, but its failure must not hide an earlier one.
  if (!copy.close() && result.outcome == LogCopyOutcome::copied) result.outcome = LogCopyOutcome::copy_unwritten;
  result.replaced = converter.replaced();
  return result;
}

}  // namespace zev
