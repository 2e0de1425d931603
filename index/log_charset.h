// Tells a log that was converted to UTF-8 or EUC-JP from a Shift-JIS one,
// by its first bytes. Conservative: anything in doubt is Shift-JIS.
#pragma once

#include <cstddef>
#include <string_view>

namespace zev {

enum class LogCharset { shift_jis, utf8, euc_jp };

// Bytes from the start of a log that the judgement looks at.
inline constexpr size_t kLogSampleBytes = size_t{1} << 20;

// Judges the log from sample, its first bytes (all of it when whole; else a
// character cut off at the end of sample is allowed). UTF-8 or EUC-JP only
// when every byte of the sample is well-formed in it and it holds Japanese
// text: at least a few kana or kanji, and for EUC-JP enough kana among its
// characters that Shift-JIS half-width katakana cannot pass for it.
LogCharset detect_log_charset(std::string_view sample, bool whole);

// True when these first bytes of a longer sample already make the log
// Shift-JIS whatever follows them, being well-formed neither in UTF-8 nor
// in EUC-JP: a Shift-JIS log need not be read further to be judged.
bool shift_jis_from_start(std::string_view first_bytes);

// The three bytes a UTF-8 text may start with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xef\xbb\xbf";

}  // namespace zev
