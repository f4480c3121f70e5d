#include "cli/option_table.h"

#include <array>

#include "settings/settings.h"
#include "rules/rule_table.h"

namespace cli {
namespace {

constexpr unsigned kReadingCommands = CommandBit(Command::kExtract) | CommandBit(Command::kNames) |
                                      CommandBit(Command::kRename) | CommandBit(Command::kSearch) |
                                      CommandBit(Command::kWatch);
constexpr unsigned kFolderReading = CommandBit(Command::kNames) | CommandBit(Command::kRename) |
                                    CommandBit(Command::kSearch);
constexpr unsigned kNaming = CommandBit(Command::kNames) | CommandBit(Command::kRename);

std::string Number(std::uint64_t value) { return std::to_string(value); }

constexpr std::array kCommands = {
    CommandRow{"extract", Command::kExtract, "FILE",
                {"writes the text of one document, FILE, on stdout.",
                 "文書 FILE のテキストを標準出力に書きます。"}},
    CommandRow{"names", Command::kNames, "FOLDER",
                {"prints CURRENT<TAB>NEW for every PDF file of FOLDER, NEW proposed from the rules.",
                 "FOLDER の PDF ファイルごとに、現在の名前とリネーム条件から作った新しい名前を「現在<TAB>新」で書きます。"}},
    CommandRow{"rename", Command::kRename, "FOLDER",
                {"renames them so, never over an existing file, writing every renaming to "
                 "./kestrune_history.txt first.",
                 "その名前にリネームします (既にあるファイルは置き換えません)。リネームはそれぞれ先に "
                 "./kestrune_history.txt に書きます。"}},
    CommandRow{"search", Command::kSearch, "WORD FOLDER",
                {"prints the documents of FOLDER whose text holds WORD.",
                 "テキストに WORD を含む FOLDER の文書を書きます。"}},
    CommandRow{"undo", Command::kUndo, "",
                {"takes back the newest batch of renamings of ./kestrune_history.txt (NEW<TAB>OLD per file; "
                 "the next undo the batch before).",
                 "./kestrune_history.txt の最新の回のリネームを元に戻します (ファイルごとに「新<TAB>旧」。"
                 "次の undo はその前の回)。"}},
    CommandRow{"watch", Command::kWatch, "FOLDER",
                {"renames each PDF that arrives in FOLDER once it is complete: closed by the program that "
                 "wrote it, and its size and time unchanged for --settle seconds. SIGINT or SIGTERM ends it "
                 "at once, with status 0 (a document being read is left as it is).",
                 "FOLDER に届いた PDF を、書き終わってから (書いたプログラムが閉じ、大きさと時刻が --settle "
                 "秒変わらないとき) リネームします。SIGINT か SIGTERM ですぐに終わります (終了状態 0。"
                 "読んでいる文書はそのまま)。"}},
    CommandRow{"ocr", Command::kOcr, "FILE|FOLDER...",
                {"makes each scan searchable: the pages without a text layer are recognised as the recognition "
                 "row (6) does, and the words written into them as invisible text where they are printed. Pages "
                 "with a text layer are left, and a document with none to add is left untouched. Without "
                 "--output the document is replaced, its original kept beside it as .kestrune-original-NAME.orig "
                 "and recorded in ./kestrune_history.txt, so that undo puts it back.",
                 "スキャンした文書を検索できるようにします。テキストのないページを機種 6 (文字認識) と同じく認識し、"
                 "その語を印刷された位置に見えない文字として書き込みます。テキストのあるページはそのままで、"
                 "書き込むページのない文書は変えません。--output がなければ文書を置き換え、元の文書を隣に "
                 ".kestrune-original-NAME.orig として残して ./kestrune_history.txt に記録します (undo で戻せます)。"}},
};

constexpr std::array kOptions = {
    OptionRow{OptionId::kProfile, "--profile", "N", kReadingCommands, ValueKind::kDeviceRow,
               {"the device row the documents are read with, by its number in the list below",
                "文書を読む機種。下の一覧の番号"},
               settings::kScanner.name,
               [](Language) { return Number(settings::kDefaultScanner); }},
    OptionRow{OptionId::kNewline, "--newline", "0|1", kReadingCommands, ValueKind::kZeroOrOne,
               {"1: line breaks in the extracted text, 0: none", "1: 抽出したテキストに改行を入れる、0: 入れない"},
               settings::kAddNewline.name,
               [](Language) { return Number(settings::kDefaultAddNewline != 0 ? 1 : 0); }},
    OptionRow{OptionId::kBuffer, "--buffer", "BYTES", kReadingCommands, ValueKind::kBytes,
               {"the most bytes of text kept of one document", "1 文書から取り出すテキストの最大バイト数"},
               settings::kBuffer.name,
               [](Language) { return Number(settings::kDefaultBuffer); }},
    OptionRow{OptionId::kTimeout, "--timeout", "SECONDS", kReadingCommands, ValueKind::kWholeSeconds,
               {"the most seconds, more than 0, that the general text row (5) may take over one document, the "
                "recognition row (6) over one page",
                "機種 5 (汎用テキスト抽出) が 1 文書に、機種 6 (文字認識) が 1 ページにかけてよい最長の秒数。0 より大きい数"},
               settings::kTimeout.name,
               [](Language) { return Number(settings::kDefaultTimeout); }},
    OptionRow{OptionId::kDocumentTimeout, "--document-timeout", "SECONDS", kReadingCommands,
               ValueKind::kWholeSeconds,
               {"the most seconds, more than 0, that the recognition row (6) may take over one whole document",
                "機種 6 (文字認識) が 1 文書全体にかけてよい最長の秒数。0 より大きい数"},
               settings::kDocumentTimeout.name,
               [](Language) { return Number(settings::kDefaultDocumentTimeout); }},
    OptionRow{OptionId::kRaw, "--raw", "", kReadingCommands, ValueKind::kFlag,
               {"Shift_JIS bytes in and out instead of UTF-8", "入出力を UTF-8 でなく Shift_JIS のバイトのままにする"},
               "", nullptr},
    OptionRow{OptionId::kNoCache, "--no-cache", "", kReadingCommands, ValueKind::kFlag,
               {"the recognition row (6): recognise every page anew, and keep nothing",
                "機種 6 (文字認識): どのページも新たに認識し、何も保存しない"},
               "", nullptr},
    OptionRow{OptionId::kJobs, "--jobs", "N", kFolderReading, ValueKind::kCount,
               {"documents read at once; the output is the same as with one",
                "同時に読む文書の数。出力は 1 のときと同じ"},
               "",
               [](Language language) {
                 return std::string(language == Language::kJapanese ? "プロセッサの数" : "the number of processors");
               }},
    OptionRow{OptionId::kRules, "--rules", "FILE", kNaming | CommandBit(Command::kWatch), ValueKind::kRuleFile,
               {"the rule file", "リネーム条件設定ファイル"},
               "",
               [](Language) { return std::string("./") + rules::kRuleFileName; }},
    OptionRow{OptionId::kDate, "--date", "YYYY-MM-DD", kNaming, ValueKind::kDate,
               {"the generation date, which the rules' date codes take", "名前を作る日付。リネーム条件の日付のコードに入る"},
               "",
               [](Language language) { return std::string(language == Language::kJapanese ? "今日" : "today"); }},
    OptionRow{OptionId::kDryRun, "--dry-run", "", CommandBit(Command::kRename) | CommandBit(Command::kUndo),
               ValueKind::kFlag,
               {"only show what would be done; change nothing", "することを示すだけで、何も変えない"}, "", nullptr},
    OptionRow{OptionId::kExplain, "--explain", "", CommandBit(Command::kNames), ValueKind::kFlag,
               {"after each name, indented lines with the rules that applied, their lines, and the date of the %T "
                "codes and where it was found",
                "名前ごとに、当てはまった条件とその行、%T のコードの日付と見つかった場所を字下げした行で書く"},
               "", nullptr},
    OptionRow{OptionId::kSettle, "--settle", "SECONDS", CommandBit(Command::kWatch), ValueKind::kSeconds,
               {"the seconds a document's size and time must stay the same before it is renamed; fractions such "
                "as 0.2 are taken",
                "文書の大きさと時刻がこの秒数変わらなければリネームする。0.2 のような小数も可"},
               "",
               [](Language) {
                 const auto thousandths = kDefaultSettle.count();
                 std::string text = Number(thousandths / 1000);
                 if (thousandths % 1000 != 0) {
                   std::string fraction = Number(1000 + thousandths % 1000).substr(1);
                   while (fraction.back() == '0') fraction.pop_back();
                   text += "." + fraction;
                 }
                 return text;
               }},
    OptionRow{OptionId::kPoll, "--poll", "SECONDS", CommandBit(Command::kWatch), ValueKind::kIntervalSeconds,
               {"scan the folder at this interval instead of waiting for the system's notices (a network share, "
                "whose other writers the system does not report)",
                "システムの通知を待たず、この間隔でフォルダを調べる (システムが他の書き手を知らせないネットワーク共有用)"},
               "", nullptr},
    OptionRow{OptionId::kExisting, "--existing", "", CommandBit(Command::kWatch), ValueKind::kFlag,
               {"rename the documents that are there at the start too", "開始時にある文書もリネームする"}, "",
               nullptr},
    OptionRow{OptionId::kOutput, "--output", "DIR", CommandBit(Command::kOcr), ValueKind::kFolder,
               {"write the searchable documents into DIR (never over a file there) and change nothing else",
                "検索できる文書を DIR に書き (そこにあるファイルは置き換えない)、ほかは何も変えない"},
               "", nullptr},
    OptionRow{OptionId::kForce, "--force", "", CommandBit(Command::kOcr), ValueKind::kFlag,
               {"recognise again the pages that have kestrune's own earlier layer, and replace it (a text layer "
                "made elsewhere is always left)",
                "kestrune が前に書き込んだページも認識し直して置き換える (ほかで作られたテキストはそのまま)"},
               "", nullptr},
};

}  // namespace

std::span<const CommandRow> CommandTable() { return kCommands; }
std::span<const OptionRow> OptionTable() { return kOptions; }

const CommandRow* FindCommand(std::string_view name) {
  for (const CommandRow& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

bool IsExtractionOption(const OptionRow& option) { return option.commands == kReadingCommands; }

}  // namespace cli
