#include "texts/texts.h"

#include "encoding/cp932.h"

namespace texts {

Text::Text(std::string_view utf8) : utf8_(utf8), sjis_(encoding::Sjis(utf8)) {}

// Each text is a function-local static: made once, on first use, safely
// from any thread.
#define KESTRUNE_TEXT(name, utf8)     \
  const Text& name() {                \
    static const Text text(utf8);     \
    return text;                      \
  }

KESTRUNE_TEXT(Confirm, "確認")
KESTRUNE_TEXT(NothingToUndo, "元に戻すリネームはありません。")
KESTRUNE_TEXT(NameTaken, "名前が既に使われています")
KESTRUNE_TEXT(FolderMissing, "フォルダが見つかりません")
KESTRUNE_TEXT(RuleFileMissingLine, "リネーム条件設定ファイル kestrune.csv が見つかりません。\n")
KESTRUNE_TEXT(TextLayerUnavailable, "この版では文字情報の埋め込みを使えません。")
KESTRUNE_TEXT(JournalFile, "履歴ファイル ")

#undef KESTRUNE_TEXT

std::string CannotWriteUtf8(std::string_view reason) { return "書き込めません (" + std::string(reason) + ")。"; }

std::string MoreDocumentsUtf8(std::size_t count) { return "ほか " + std::to_string(count) + " 件"; }

}  // namespace texts
