/*
 * Holds the generator's word lists as readable UTF-8 and turns them into CP932 bytes when a
 * Vocabulary is made. make_vocabulary passes lists through convert_all and single texts through
 * to_cp932, while pure ASCII ones are stored directly. A text that cannot be converted ends the
 * program, so callers never get a partly converted vocabulary. Words are drawn by position, so
 * adding, removing or reordering entries changes the output for a given seed.
 */
#include "tools/loggen/vocabulary.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace zev::loggen {

namespace {

// Prints the text in its UTF-8 form and exits with status 2, so no caller has to handle a
// conversion error.
[[noreturn]] void conversion_failed(const std::string& text) {
  std::fprintf(stderr, "zev-loggen: cannot convert to CP932: %s\n", text.c_str());
  std::exit(2);
}

std::vector<std::string> convert_all(std::initializer_list<const char*> items) {
  std::vector<std::string> out;
  out.reserve(items.size());
  // Order and duplicates are kept, and a word listed twice is therefore drawn twice as often.
  for (const char* item : items) out.push_back(to_cp932(item));
  return out;
}

}  // namespace

// Opens and closes a converter on each call, so no shift or error state passes from one text to
// the next.
std::string to_cp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) conversion_failed(utf8);
  // CP932 needs no more bytes than UTF-8 for these characters, so the buffer has room to spare.
  // For "今日", 6 bytes in, it is 16 bytes long.
  std::string out(utf8.size() * 2 + 4, '\0');
  // iconv takes a non-const pointer to its input but only moves the pointer; the text is not
  // changed.
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* dst = out.data();
  size_t out_left = out.size();
  size_t rc = iconv(cd, &in, &in_left, &dst, &out_left);
  iconv_close(cd);
  // Both tests are needed to be sure that the whole text was converted and that no character was
  // refused.
  if (rc == static_cast<size_t>(-1) || in_left != 0) conversion_failed(utf8);
  // out_left is the unused space, so the difference is the converted length: for "今日" 16 - 12 = 4
  // bytes.
  out.resize(out.size() - out_left);
  return out;
}

Vocabulary make_vocabulary() {
  Vocabulary v;
  // Half-width katakana take one byte and kanji two, so byte counts differ from character counts.
  // Circled digits such as "①" are in CP932 but not in the basic JIS X 0208 set.
  v.nouns = convert_all({
      "今日", "昨日", "先日", "例の件", "この問題", "その話", "会議室", "ボード", "パソコン", "マシン",
      "ソフト", "プログラム", "ディスク", "フロッピー", "ハードディスク", "メモリ", "モデム", "通信",
      "ログ", "掲示板", "アップロード", "ダウンロード", "ファイル", "エディタ", "コンパイラ", "漢字",
      "文字化け", "設定", "環境変数", "バッチファイル", "ドライバ", "画面", "キーボード", "プリンタ",
      "旅行", "温泉", "電車", "新幹線", "京都", "北海道", "沖縄", "将棋", "囲碁", "数学", "定理",
      "証明", "宿題", "研究室", "先生", "友人", "家族", "猫", "犬", "桜", "雨", "天気", "夏休み",
      "正月", "年末", "ラーメン", "カレー", "寿司", "コーヒー", "お茶", "本", "雑誌", "新聞",
      "ｱｻﾋﾈｯﾄ", "ﾊﾟｿｺﾝ", "ｿﾌﾄ", "αβγ", "ΣΔ", "①の件", "Ｔｅｓｔ", "ファン", "ソース", "表示",
  });
  v.particles = convert_all({"は", "が", "を", "に", "で", "と", "も", "の", "から", "まで", "より",
                             "について", "では", "には", "とか", "、"});
  v.predicates = convert_all({
      "思います", "考えています", "試しました", "動きました", "困っています", "知りませんでした",
      "教えてください", "助かりました", "読みました", "書きました", "行ってきました", "楽しかった",
      "難しい", "面白い", "新しい", "古い", "速い", "遅い", "便利だ", "不思議だ", "好きです",
      "買いました", "見つかりません", "直りました", "使っています", "探しています",
  });
  v.fillers = convert_all({"ところで", "やはり", "たぶん", "少し", "かなり", "とても", "ちょっと", "すぐに",
                           "ようやく", "「なるほど」", "（笑）", "（汗）", "…", "※", "○", "●", "→", "②"});
  // "。" stands twice among 14 entries, so a plain full stop ends about one sentence in seven.
  v.endings = convert_all({"。", "。", "です。", "ですね。", "でした。", "ます。", "ません。", "か？",
                           "！", "ですよ。", "と思います。", "…。", "でしょうか。", "ね。"});
  // Plain ASCII has the same bytes in UTF-8 and CP932, so no conversion is needed.
  v.ascii_words = {"MS-DOS", "PC-9801", "X68000", "FM-TOWNS", "UNIX", "C++", "Turbo C", "LSI-C",
                   "MIFES", "VZ", "9600bps", "2400bps", "ASCII", "JIS", "SJIS", "TeX", "Emacs",
                   "CONFIG.SYS", "AUTOEXEC.BAT", "EMS", "XMS", "386", "486DX", "ftp", "news",
                   "Windows3.1", "RAM", "1.2MB", "640KB", "RS-232C"};
  // Mail headers put the handle between ASCII parentheses, so a handle containing one would blur
  // where it ends.
  v.handles = convert_all({
      "山田 太郎", "鈴木", "さとう", "たなか", "ぽち", "にゃんこ", "Taro", "hiro", "KEN",
      "渡辺　一郎", "伊藤ひろし", "高橋＠京都", "小林", "中村 花子", "加藤", "吉田です", "山本",
      "ｻﾄｳ", "ファンタジー", "ソフト屋", "通りすがり", "α版", "旅人", "将棋好き", "数学者の卵",
      "sysop", "ＳＩＧ長", "モデム小僧", "夜更かし", "ねこまんま", "ぷろぐらま", "ちょろＱ",
  });
  v.subjects = convert_all({
      "はじめまして", "質問です", "ＭＳ－ＤＯＳのバッチファイル", "モデムがつながりません",
      "漢字が化けます", "新しいソフトを公開しました", "旅行の報告", "温泉めぐり", "今日の一局",
      "詰将棋の問題", "素数の定理について", "宿題を手伝ってください", "オフ会のお知らせ",
      "会議室の運営について", "ラーメン屋情報", "おすすめの本", "猫の写真", "年末の予定",
      "PC-9801のメモリ増設", "C++のテンプレート", "Turbo Cでコンパイルできない", "ログの整理",
      "ｻﾎﾟｰﾄ情報", "お礼", "テスト", "雑談", "ＡＳＡＨＩネットの料金", "ダウンロードの方法",
      "北海道旅行記（その１）", "北海道旅行記（その２）", "ΣとΔの記号", "①②③の表示",
  });
  v.sender_names = convert_all({"山田 太郎", "鈴木一郎", "Taro Yamada", "Hanako Suzuki", "サポート係",
                                "事務局", "ASAHIネット", "佐藤  花子", "ken", "広報担当"});
  // Two of these begin with "=== " as an entry header does, but no "<number>" follows. The empty
  // string stands twice, so blank lines come up more often than any other single text.
  v.stray_lines = convert_all({
      "会議室に入りました。",
      "未読のアーティクルはありません。",
      "コマンド (R:読む N:次 P:前 Q:終了) > r",
      "コマンド (R:読む N:次 P:前 Q:終了) > n",
      "ASAHI-NET> read all",
      "ASAHI-NET> mail",
      "メールボックスを開きます。",
      "新着メールが 2 通あります。",
      "番号を入力してください: 12",
      "[1]会議室  [2]メール  [3]チャット  [Q]終了",
      "選択してください > 1",
      "=== 会議室一覧 ===",
      "=== ここまでで未読分は終わりです ===",
      "ログを保存しました。",
      "回線を切断します。ご利用ありがとうございました。",
      "ATDT 03-1234-5678",
      "CONNECT 9600",
      "login: ABC12345",
      "Password:",
      "..........",
      "",
      "",
  });
  v.signatures = convert_all({"--", "-- ", "以上です。", "それでは。", "    山田＠東京", "ではでは。"});
  v.moderator_rest = to_cp932("により削除されました");
  v.cut_rest = to_cp932(" 以降は省略されました");
  v.reply_mark = "Re: ";
  v.at_mark_place = to_cp932("東京");
  v.wide_space = to_cp932("　");
  return v;
}

}  // namespace zev::loggen
