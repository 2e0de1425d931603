/*
 * Compares the message constants, kept as raw Shift-JIS bytes, with the same texts in readable
 * form passed through to_cp932. One table holds the pairs and one loop checks them, so a mistyped
 * byte shows up as the text it belongs to. The readable comments beside the constants are not read
 * by the test, so a changed text needs its bytes, its comment and its row here changed together.
 */
#include "platform/sjis_texts.h"

#include <iconv.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/cp932_for_test.h"

namespace zev {
namespace {

using testing::to_cp932;

// Inside namespace zev the name testing means zev::testing, where the helpers live, and not the
// namespace of the test library. A constant is checked only when it has a row, so a new text needs
// one.
TEST(SjisTexts, MatchTheirReadableForms) {
  struct Case {
    // The view refers to the constant's static bytes and copies nothing. It carries its own
    // length, so the comparison does not depend on an ending zero.
    std::string_view bytes;
    const char* readable;
  };
  // Spaces and character widths in a row are part of the text. kSubjectLabel is two kanji of two
  // bytes each, a colon and a space, six bytes in all, and kAskQuote begins with the full-width
  // space 0x81 0x40, not an ASCII one. Some texts depend on each other: kFromEnd is 0x82 0xE7, the
  // last two bytes of kFrom, 0x82 0xA9 0x82 0xE7. Others merely look alike: kLinesMark and
  // kStatusLines share a readable form but are separate constants, so both have a row.
  const Case cases[] = {
      {sjis::kBanner, "ASAHI-NET only LOG-Viewer 'ZEV' Ver0.21"},
      {sjis::kLogNotFound, "ログファイルがみつかりません"},
      {sjis::kIndexOpenFailed, "indexファイルがオープンできません"},
      {sjis::kIndexWriteFailed, "indexファイルに書込めません"},
      {sjis::kScanning, "ログファイルを解析中です...."},
      {sjis::kNoArticles, "このログにはASAHIネットのアーティクルは含まれていません"},
      {sjis::kLogTooLarge, "ログファイルが大きすぎます（4GiBまで）"},
      {sjis::kDirectoryInUse, "別のZEVがこのディレクトリを使用中です"},
      {sjis::kLogIsIndex, "ログファイルがindexファイルと同じです"},
      {sjis::kThreading, "スレッド作成中..."},
      {sjis::kTempNotRegular, "テンポラリーファイルが通常のファイルではありません"},
      {sjis::kTempIsPadLogOrIndex, "テンポラリーファイルがPADファイルかログかindexファイルと同じです"},
      {sjis::kTempInUse, "テンポラリーファイルは別のZEVが使用中です"},
      {sjis::kTempWriteFailed, "テンポラリーファイルに書込めません"},
      {sjis::kEditorNotRun, "エディタを起動できません"},
      {sjis::kExitStatus, "終了コード"},
      {sjis::kPressAnyKey, "何かキーを押してください"},
      {sjis::kTextKeptIn, "テキストの保存先:"},
      {sjis::kTempOpenFailed, "テンポラリーファイルがオープンできません"},
      {sjis::kPadOpenFailed, "PADファイルがオープンできません"},
      {sjis::kSubjectLabel, "標題: "},
      {sjis::kDeletedByAuthor, "※著者が消去しました"},
      {sjis::kModerator, "※モデレーター"},
      {sjis::kNoteMark, "※"},
      {sjis::kBytes, "バイト"},
      {sjis::kLinesMark, "行"},
      {sjis::kFrom, "から"},
      {sjis::kFromEnd, "ら"},
      {sjis::kAskQuote, "　引用しますか？"},
      {sjis::kAskPadfile, "PADFILEに書込みますか？"},
      {sjis::kUsageTitle, "使い方"},
      {sjis::kUsageConfigOption, "FILEをzev.cfgの代わりに読む"},
      {sjis::kUsageHelpOption, "この説明を表示する"},
      {sjis::kUsageVersionOption, "版数を表示する"},
      {sjis::kUsageLookup, "zev.cfgを探す順"},
      {sjis::kUsageBesideProgram, "zevと同じディレクトリ"},
      {sjis::kUsageEnvironment, "環境変数"},
      {sjis::kUsageSameAsConfigOption, "-cと同じ"},
      {sjis::kUsageAmbiwidth, "曖昧幅の文字の桁数"},
      {sjis::kUsageCharset, "端末の文字コード"},
      {sjis::kUnknownOption, "不明なオプション"},
      {sjis::kOptionNeedsValue, "引数が必要です"},
      {sjis::kConfigCannotOpen, "設定ファイルを開けません"},
      {sjis::kConvertingLog, "ログファイルを変換中です...."},
      {sjis::kReadAsShiftJis, "のログをShift-JISに変換して読みます"},
      {sjis::kPlaceholderCountOpen, "（〓にした文字: "},
      {sjis::kPlaceholderCountClose, "）"},
      {sjis::kLogNotConverted, "ログファイルを変換できません。そのまま読みます"},
      {sjis::kUsageGrepOption, "PATTERNに合う記事の一覧行を表示する"},
      {sjis::kPatternNotSjis, "シフトJISにない文字は検索できません"},
      {sjis::kPatternBroken, "検索語が正しくありません"},
      {sjis::kSearchNotFound, "見つかりません"},
      {sjis::kSearchWrapped, "先頭に戻りました"},
      {sjis::kSearchPromptLabel, "検索: "},
      {sjis::kLimitPromptLabel, "絞込み: "},
      {sjis::kMatchCountOf, "件中"},
      {sjis::kMatchCountAt, "件目"},
      {sjis::kLimitOnMark, "［絞込み］"},
      {sjis::kLineNotShiftJis, "行目はShift-JISにできません"},
      {sjis::kAskEditAgain, "もう一度編集しますか？"},
      {sjis::kLineChangesInUtf8, "行目はUTF-8にすると変わります"},
      {sjis::kPadfileNoUtf8Copy, "PADFILEをUTF-8にできません"},
      {sjis::kAskOpenPadfileAsIs, "PADFILEをそのまま開きますか？"},
      {sjis::kStatusEntry, "記事"},
      {sjis::kStatusPage, "頁"},
      {sjis::kStatusLines, "行"},
      {sjis::kStatusEnd, "(終わり)"},
      {sjis::kListHint, "?:ヘルプ x/e:上下 d/s:頁 Enter:表示 q:終了"},
      {sjis::kViewerHint, "?:ヘルプ x:次頁 d/s:次/前の記事 ESC:一覧 r:返事 c:コメント"},
      {sjis::kViewerHintExtended, "?:ヘルプ x/b:次/前頁 d/s:次/前の記事 q:一覧 r:返事 c:コメント"},
      {sjis::kHelpListTitle, "一覧のキー"},
      {sjis::kHelpViewerTitle, "記事表示のキー"},
      {sjis::kHelpBack, "どれかキーを押すと戻ります"},
      {sjis::kHelpMore, "Spaceで続き、ほかのキーで戻ります"},
      {sjis::kHelpCursorDown, "カーソルを1行下へ（最下行からは次の頁へ）"},
      {sjis::kHelpCursorUp, "カーソルを1行上へ（最上行からは前の頁へ）"},
      {sjis::kHelpNextPage, "次の頁へ"},
      {sjis::kHelpPreviousPage, "前の頁へ"},
      {sjis::kHelpFirstEntry, "最初の記事へ"},
      {sjis::kHelpLastEntry, "最後の記事へ"},
      {sjis::kHelpOpenEntry, "カーソルの記事を表示"},
      {sjis::kHelpQuit, "ZEVを終了"},
      {sjis::kHelpThisHelp, "このヘルプ"},
      {sjis::kHelpSuspend, "一時停止してシェルへ（fgで戻る）"},
      {sjis::kHelpViewerNextPage, "次の頁へ（最後の頁からは一覧へ）"},
      {sjis::kHelpNextEntry, "次の記事へ"},
      {sjis::kHelpPreviousEntry, "前の記事へ"},
      {sjis::kHelpBackToList, "一覧へ戻る"},
      {sjis::kHelpReply, "返事を書く"},
      {sjis::kHelpComment, "コメントを書く（メールには無し）"},
      {sjis::kHelpPadfile, "PADFILEをエディタで開く"},
      {sjis::kHelpFirstPage, "最初の頁へ"},
      {sjis::kSearchLogShortened, "ログファイルが短くなったため検索できません"},
      {sjis::kSearchLogUnreadable, "ログファイルが読めないため検索できません"},
      {sjis::kSearchIndexUnreadable, "indexファイルが読めないため検索できません"},
      {sjis::kMatchCount, "件"},
      {sjis::kSearchWrappedToEnd, "末尾に戻りました"},
      {sjis::kHelpSearch, "検索（空のEnterで前の語をもう一度）"},
      {sjis::kHelpNextMatch, "次／前の一致へ"},
      {sjis::kHelpLimit, "一致した記事だけの一覧と全体を切り替える"},
      {sjis::kHelpViewerSearch, "この記事を検索（一致は反転表示）"},
      {sjis::kHelpViewerNextMatch, "一致のある次の頁へ"},
      {sjis::kHelpSearchTitle, "検索語（空白で区切った語をすべて満たす記事。英字の大小は区別しない）"},
      {sjis::kHelpSearchWord, "語"},
      {sjis::kHelpSearchWordMeaning, "見出し・標題・本文が語を含む"},
      {sjis::kHelpSearchConference, "c:名前"},
      {sjis::kHelpSearchConferenceMeaning, "会議室が名前と同じ"},
      {sjis::kHelpSearchAuthor, "a:語"},
      {sjis::kHelpSearchAuthorMeaning, "IDかハンドルが語を含む"},
      {sjis::kHelpSearchSubject, "s:語"},
      {sjis::kHelpSearchSubjectMeaning, "標題が語を含む"},
  };
  // Whole byte strings are compared, so a lost trailing space fails as surely as a wrong kanji.
  // Looking at single bytes would mislead: the second byte of 表 (0x95 0x5C) in kListHint is the
  // ASCII backslash. EXPECT_EQ does not stop the loop, so one run reports each pair that differs,
  // and the readable form is added to the message because the raw bytes are hard to recognize in a
  // UTF-8 test log.
  for (const Case& c : cases) EXPECT_EQ(std::string(c.bytes), to_cp932(c.readable)) << c.readable;
}

}  // namespace
}  // namespace zev
