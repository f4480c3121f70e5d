// The command line's own texts: kestrune-cli's messages, and its help in
// English and Japanese (the commands', the options', the headings of
// --help and of the manual pages). Places marked {} take the values named
// beside each, in order.
#pragma once

#include <string_view>

#include "texts/fill.h"
#include "texts/text.h"

namespace texts {

// Messages, in UTF-8 as the command line prints them.
const Text& SameNameNotWritten();
// Passing two values would leave a literal ({}) at the end of the message, since a place without a
// value stays marked.
const Text& RenameFailedLine();    // {} the old path, {} the new one, {} the reason
// The number is passed as text, since values are string views: row 6 goes in as "6".
const Text& NoDeviceChosen();      // {} the device row's number, {} its name
const Text& FolderNotWatched();    // {} the folder

// A text of the help in both languages, UTF-8. The places of the one are
// those of the other, in the same order, unless said.
struct HelpText {
  // Both members only view their text. The constants below point at string literals, which last as
  // long as the program; a HelpText made from a temporary std::string would dangle.
  std::string_view english;
  std::string_view japanese;
};

// The marks after which a Japanese line of the help may break.
inline constexpr std::string_view kIdeographicComma = "、";
// Three bytes in UTF-8, as is the comma, so a break after either falls size() bytes past the
// position where it was found, not one.
inline constexpr std::string_view kIdeographicFullStop = "。";

// What each command does.
inline constexpr HelpText kExtractCommand{
    "writes the text of one document, FILE, on stdout.",
    "文書 FILE のテキストを標準出力に書きます。"};
inline constexpr HelpText kNamesCommand{
    "prints CURRENT<TAB>NEW for every PDF file of FOLDER, NEW proposed from the rules.",
    "FOLDER の PDF ファイルごとに、現在の名前とリネーム条件から作った新しい名前を「現在<TAB>新」で書きます。"};
// Adjacent literals are joined with nothing between them, so the space before a closing quote is
// what keeps "to" and "./kestrune_history.txt" apart. Keep it when rewrapping any of these texts.
inline constexpr HelpText kRenameCommand{
    "renames them so, never over an existing file, writing every renaming to "
    "./kestrune_history.txt first.",
    "その名前にリネームします (既にあるファイルは置き換えません)。リネームはそれぞれ先に "
    "./kestrune_history.txt に書きます。"};
inline constexpr HelpText kSearchCommand{
    "prints the documents of FOLDER whose text holds WORD.",
    "テキストに WORD を含む FOLDER の文書を書きます。"};
// The order is from, then to, as in the names command. Undo starts at the new name, so here NEW
// stands first.
inline constexpr HelpText kUndoCommand{
    "takes back the newest batch of renamings of ./kestrune_history.txt (NEW<TAB>OLD per file; "
    "the next undo the batch before).",
    "./kestrune_history.txt の最新の回のリネームを元に戻します (ファイルごとに「新<TAB>旧」。"
    "次の undo はその前の回)。"};
// Status 0 is for an end by signal; kExitStatusNote gives 1 for watch when its folder is gone.
// Change the two texts together.
inline constexpr HelpText kWatchCommand{
    "renames each PDF that arrives in FOLDER once it is complete: closed by the program that "
    "wrote it, and its size and time unchanged for --settle seconds. SIGINT or SIGTERM ends it "
    "at once, with status 0 (a document being read is left as it is).",
    "FOLDER に届いた PDF を、書き終わってから (書いたプログラムが閉じ、大きさと時刻が --settle "
    "秒変わらないとき) リネームします。SIGINT か SIGTERM ですぐに終わります (終了状態 0。"
    "読んでいる文書はそのまま)。"};
// The 6 is the position, counted from 0, of the OCR row in kDeviceRowNames (engine_texts.h), as 5
// is that of the general text row in the options below. Reordering that array makes these texts
// wrong.
inline constexpr HelpText kOcrCommand{
    "makes each scan searchable: the pages without a text layer are recognised as the recognition "
    "row (6) does, and the words written into them as invisible text where they are printed. Pages "
    "with a text layer are left, and a document with none to add is left untouched. Without "
    "--output the document is replaced, its original kept beside it as .kestrune-original-NAME.orig "
    "and recorded in ./kestrune_history.txt, so that undo puts it back.",
    "スキャンした文書を検索できるようにします。テキストのないページを機種 6 (文字認識) と同じく認識し、"
    "その語を印刷された位置に見えない文字として書き込みます。テキストのあるページはそのままで、"
    "書き込むページのない文書は変えません。--output がなければ文書を置き換え、元の文書を隣に "
    ".kestrune-original-NAME.orig として残して ./kestrune_history.txt に記録します (undo で戻せます)。"};

// What each option does.
inline constexpr HelpText kProfileOption{
    "the device row the documents are read with, by its number in the list below",
    "文書を読む機種。下の一覧の番号"};
inline constexpr HelpText kNewlineOption{
    "1: line breaks in the extracted text, 0: none", "1: 抽出したテキストに改行を入れる、0: 入れない"};
// Bytes, not characters: a common kanji takes three in UTF-8 and two in CP932, so 300 bytes hold
// 100 of them in the one and 150 in the other.
inline constexpr HelpText kBufferOption{
    "the most bytes of text kept of one document", "1 文書から取り出すテキストの最大バイト数"};
inline constexpr HelpText kTimeoutOption{
    "the most seconds, more than 0, that the general text row (5) may take over one document, the "
    "recognition row (6) over one page",
    "機種 5 (汎用テキスト抽出) が 1 文書に、機種 6 (文字認識) が 1 ページにかけてよい最長の秒数。0 より大きい数"};
// The recognition row's limit above is per page and so grows with the document: 20 pages at 10
// seconds each may take 200. This one bounds the sum.
inline constexpr HelpText kDocumentTimeoutOption{
    "the most seconds, more than 0, that the recognition row (6) may take over one whole document",
    "機種 6 (文字認識) が 1 文書全体にかけてよい最長の秒数。0 より大きい数"};
inline constexpr HelpText kRawOption{
    "Shift_JIS bytes in and out instead of UTF-8", "入出力を UTF-8 でなく Shift_JIS のバイトのままにする"};
inline constexpr HelpText kNoCacheOption{
    "the recognition row (6): recognise every page anew, and keep nothing",
    "機種 6 (文字認識): どのページも新たに認識し、何も保存しない"};
inline constexpr HelpText kJobsOption{
    "documents read at once; the output is the same as with one",
    "同時に読む文書の数。出力は 1 のときと同じ"};
inline constexpr HelpText kRulesOption{
    "the rule file", "リネーム条件設定ファイル"};
// Those codes are %Y, %M and %D of ExampleRuleFile. The %T codes take the date written in the
// document instead, the one that kExplainOption speaks of.
inline constexpr HelpText kDateOption{
    "the generation date, which the rules' date codes take", "名前を作る日付。リネーム条件の日付のコードに入る"};
inline constexpr HelpText kDryRunOption{
    "only show what would be done; change nothing", "することを示すだけで、何も変えない"};
inline constexpr HelpText kExplainOption{
    "after each name, indented lines with the rules that applied, their lines, and the date of the %T "
    "codes and where it was found",
    "名前ごとに、当てはまった条件とその行、%T のコードの日付と見つかった場所を字下げした行で書く"};
inline constexpr HelpText kSettleOption{
    "the seconds a document's size and time must stay the same before it is renamed; fractions such "
    "as 0.2 are taken",
    "文書の大きさと時刻がこの秒数変わらなければリネームする。0.2 のような小数も可"};
inline constexpr HelpText kPollOption{
    "scan the folder at this interval instead of waiting for the system's notices (a network share, "
    "whose other writers the system does not report)",
    "システムの通知を待たず、この間隔でフォルダを調べる (システムが他の書き手を知らせないネットワーク共有用)"};
inline constexpr HelpText kExistingOption{
    "rename the documents that are there at the start too", "開始時にある文書もリネームする"};
// The other half of "Without --output" in kOcrCommand: here the originals stay in place, so no
// .orig copy is named.
inline constexpr HelpText kOutputOption{
    "write the searchable documents into DIR (never over a file there) and change nothing else",
    "検索できる文書を DIR に書き (そこにあるファイルは置き換えない)、ほかは何も変えない"};
inline constexpr HelpText kForceOption{
    "recognise again the pages that have kestrune's own earlier layer, and replace it (a text layer "
    "made elsewhere is always left)",
    "kestrune が前に書き込んだページも認識し直して置き換える (ほかで作られたテキストはそのまま)"};

// The defaults that are words.
inline constexpr HelpText kProcessorsDefault{"the number of processors", "プロセッサの数"};
// A word and not a date, because the manual pages are written at build time and a date in them
// would be out of date a day later.
inline constexpr HelpText kTodayDefault{"today", "今日"};

// The words of --help and the manual pages around the table's.
inline constexpr HelpText kUsageLead{"usage: ", "使い方: "};
inline constexpr HelpText kCommandsHeading{"Commands:", "コマンド:"};
inline constexpr HelpText kReadingOptionsHelpHeading{"OPTIONS, the options of reading (extract, names, rename, search, watch):",
                                                     "OPTIONS (文書を読むオプション、extract・names・rename・search・watch):"};
inline constexpr HelpText kReadingOptionsHeading{"OPTIONS (the options of reading)", "OPTIONS (文書を読むオプション)"};
inline constexpr HelpText kOtherOptionsHeading{"Other options", "その他のオプション"};
// The same five commands are spelled out in kReadingOptionsHelpHeading, in this order; a command
// added to one belongs in both.
inline constexpr HelpText kReadingCommands{"extract, names, rename, search, watch", "extract・names・rename・search・watch"};
// The separators kReadingCommands is written with, so that names joined by it look the same as
// that list.
inline constexpr HelpText kCommandSeparator{", ", "・"};
// {} the commands beyond those of reading that take a reading option.
inline constexpr HelpText kAlsoTakenBy{" (also {})", " ({} も)"};
// The value has to be in the language of the form it fills: kTodayDefault gives " (default:
// today)" and " (既定: 今日)".
inline constexpr HelpText kDefault{" (default: {})", " (既定: {})"};  // {} the default
// {} the key, {} the settings file, {} the default; in Japanese the file
// comes first, then the key.
inline constexpr HelpText kSettingThenDefault{"{} of {}, else {}", "{} の {}、なければ {}"};
// Only the English starts with a space, to part it from a sentence before it; after a Japanese
// full stop none is needed.
inline constexpr HelpText kTakenBy{" Taken by: ", "対象: "};
inline constexpr HelpText kFullStop{".", kIdeographicFullStop};
inline constexpr HelpText kExitStatusLead{"Exit status: ", "終了状態: "};
inline constexpr HelpText kDeviceRowsHeading{
    "Device rows (--profile N; SCANNER of ./kestrune.ini), as the window's device list names them:",
    "機種 (--profile N、./kestrune.ini の SCANNER)。ウィンドウの機種の一覧と同じ名前です:"};
// Backslashes are doubled for the compiler: four in the source print as two. The case of --raw
// shows in 表, which is 95 5C in Shift_JIS: 5C is also the backslash's byte, and escaping it would
// break the character.
inline constexpr HelpText kOutputNote{
    "Names on stdout, and the document's name before its messages on stderr, are escaped: a control "
    "byte or a byte that is not UTF-8 as \\xNN, a backslash as \\\\; with --raw only the control bytes "
    "(a backslash there is often the second byte of a character).",
    "標準出力の名前と、標準エラーのメッセージの前の文書名は、制御文字と UTF-8 でないバイトを \\xNN、"
    "バックスラッシュを \\\\ と書きます。--raw では制御文字だけです (そこでのバックスラッシュは多くの場合"
    "文字の 2 バイト目です)。"};
// Search gives 1 when nothing is found, so a script can tell a hit from none without reading
// stdout. Both languages have to list the same cases.
inline constexpr HelpText kExitStatusNote{
    "0 done (search: found), 1 failure (a folder or the rule file not found, a document not "
    "read, a renaming failed; search: nothing found; undo: nothing to take back or a file not taken back; "
    "watch: the folder gone; ocr: a document not made searchable), 2 usage error.",
    "0 完了 (search: 見つかった)、1 失敗 (フォルダかリネーム条件設定ファイルが見つからない、"
    "読めない文書がある、リネームに失敗した。search: 見つからない。undo: 戻すものがない、戻せないファイル"
    "がある。watch: フォルダがなくなった。ocr: 検索できるようにできなかった文書がある)、2 コマンドラインの誤り。"};

}  // namespace texts
