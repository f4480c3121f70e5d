/*
 * Defines the shared texts and wraps two of them in functions that take the values to put in.
 */
#include "texts/texts.h"

namespace texts {

KESTRUNE_TEXT(Confirm, "確認")
KESTRUNE_TEXT(NothingToUndo, "元に戻すリネームはありません。")
KESTRUNE_TEXT(NameTaken, "名前が既に使われています")
KESTRUNE_TEXT(FolderMissing, "フォルダが見つかりません")
KESTRUNE_TEXT(FolderUnreadable, "フォルダを読めません")
KESTRUNE_TEXT(RuleFileMissing, "リネーム条件設定ファイル {} が見つかりません。")

const Text& RuleFileMissingLine() {
  // Filled before the construction, so that the new Text has the finished line in both forms, with
  // no place left.
  static const Text text(RuleFileMissing().Utf8({"kestrune.csv"}) + "\n");
  return text;
}
KESTRUNE_TEXT(TextLayerUnavailable, "この版では文字情報の埋め込みを使えません。")

namespace {
KESTRUNE_TEXT(CannotWrite, "書き込めません ({})。")
KESTRUNE_TEXT(MoreDocuments, "ほか {} 件")
}  // namespace

std::string CannotWriteUtf8(std::string_view reason) { return CannotWrite().Utf8({reason}); }

// Digits are ASCII, so the same string fits both forms.
std::string MoreDocumentsUtf8(std::size_t count) { return MoreDocuments().Utf8({std::to_string(count)}); }

std::string MoreDocumentsSjis(std::size_t count) { return MoreDocuments().Sjis({std::to_string(count)}); }

}  // namespace texts
