// Every Japanese text the program prints, searches for or writes, as the
// Shift-JIS bytes the log and the user's terminal expect. The readable text
// stands in the comment beside each one; sjis_texts_test.cc checks the pair.
#pragma once

#include <string_view>

namespace zev::sjis {

// Program banner (plain ASCII, kept here with the other messages).
inline constexpr std::string_view kBanner = "ASAHI-NET only LOG-Viewer 'ZEV' Ver0.21";

// ログファイルがみつかりません
inline constexpr std::string_view kLogNotFound =
    "\x83\x8d\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xdd\x82\xc2\x82\xa9\x82\xe8"
    "\x82\xdc\x82\xb9\x82\xf1";
// indexファイルがオープンできません
inline constexpr std::string_view kIndexOpenFailed =
    "index\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab"
    "\x82\xdc\x82\xb9\x82\xf1";
// ログファイルを解析中です....
inline constexpr std::string_view kScanning =
    "\x83\x8d\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x89\xf0\x90\xcd\x92\x86\x82\xc5\x82\xb7"
    "....";
// このログにはASAHIネットのアーティクルは含まれていません
inline constexpr std::string_view kNoArticles =
    "\x82\xb1\x82\xcc\x83\x8d\x83\x4f\x82\xc9\x82\xcd"
    "ASAHI"
    "\x83\x6c\x83\x62\x83\x67\x82\xcc\x83\x41\x81\x5b\x83\x65\x83\x42\x83\x4e\x83\x8b\x82\xcd\x8a\xdc"
    "\x82\xdc\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1";
// スレッド作成中...
inline constexpr std::string_view kThreading = "\x83\x58\x83\x8c\x83\x62\x83\x68\x8d\xec\x90\xac\x92\x86...";
// テンポラリーファイルがオープンできません
inline constexpr std::string_view kTempOpenFailed =
    "\x83\x65\x83\x93\x83\x7c\x83\x89\x83\x8a\x81\x5b\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49"
    "\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
// PADファイルがオープンできません
inline constexpr std::string_view kPadOpenFailed =
    "PAD\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc"
    "\x82\xb9\x82\xf1";

// 標題: (subject label: four characters, six bytes)
inline constexpr std::string_view kSubjectLabel = "\x95\x57\x91\xe8: ";
// ※著者が消去しました
inline constexpr std::string_view kDeletedByAuthor =
    "\x81\xa6\x92\x98\x8e\xd2\x82\xaa\x8f\xc1\x8b\x8e\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
// ※モデレーター
inline constexpr std::string_view kModerator = "\x81\xa6\x83\x82\x83\x66\x83\x8c\x81\x5b\x83\x5e\x81\x5b";
// ※
inline constexpr std::string_view kNoteMark = "\x81\xa6";
// バイト
inline constexpr std::string_view kBytes = "\x83\x6f\x83\x43\x83\x67";
// 行
inline constexpr std::string_view kLinesMark = "\x8d\x73";
// から
inline constexpr std::string_view kFrom = "\x82\xa9\x82\xe7";
// ら (the last character of a "から" mail header)
inline constexpr std::string_view kFromEnd = "\x82\xe7";

// 　引用しますか？ (begins with a full-width space)
inline constexpr std::string_view kAskQuote = "\x81\x40\x88\xf8\x97\x70\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
// PADFILEに書込みますか？
inline constexpr std::string_view kAskPadfile =
    "PADFILE\x82\xc9\x8f\x91\x8d\x9e\x82\xdd\x82\xdc\x82\xb7\x82\xa9\x81\x48";

}  // namespace zev::sjis
