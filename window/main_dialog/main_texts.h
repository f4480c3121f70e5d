// The main window's own texts: the question before proposed names are
// dropped, those of [ 文字情報の埋め込み ] and the lines of its status line,
// in CP932. The words are written
// here once, in UTF-8; names, words and paths put in are CP932.
#pragma once

#include <cstddef>
#include <string>

#include "encoding/cp932.h"
#include "texts/texts.h"

namespace main_texts {

inline std::string Count(std::size_t count) { return std::to_string(count); }

// Before Esc, the close box, F5 or another folder drops names not renamed.
inline std::string DropProposedNamesQuestion(std::size_t count) {
  return encoding::Sjis("リネームしていない名前が " + Count(count) + " 件あります。破棄しますか？");
}

// Name generation: "8 件中 6 件に新しい名前を付けました (2 件は条件に合いませんでした)".
inline std::string NamedStatus(std::size_t documents, std::size_t named) {
  std::string text = Count(documents) + " 件中 " + Count(named) + " 件に新しい名前を付けました";
  if (named < documents) text += " (" + Count(documents - named) + " 件は条件に合いませんでした)";
  return encoding::Sjis(text);
}
// Added when no row got a name and no document gave any text.
inline std::string NoTextCause() { return encoding::Sjis("PDFに文字情報がありません。機種の選択を確認してください。"); }

// Renaming: "6 件をリネームしました", then "1 件は失敗しました" when some failed.
inline std::string RenamedStatus(std::size_t renamed, std::size_t failed) {
  std::string text = Count(renamed) + " 件をリネームしました";
  if (failed > 0) text += "、" + Count(failed) + " 件は失敗しました";
  return encoding::Sjis(text);
}

// [ 文字情報の埋め込み ] with no row selected.
inline std::string MakeAllSearchableQuestion() {
  return encoding::Sjis(
      "全てのファイルに文字情報を埋め込みます\n(ファイル数によっては非常に時間がかかります)。\nよろしいですか？");
}
// What the progress window says it does.
inline std::string MakingSearchableAction() { return encoding::Sjis("文字情報を埋め込んでいます"); }
// "3 件に文字情報を埋め込みました、1 件は文字情報があるため飛ばしました、1 件は失敗しました".
inline std::string SearchableStatus(std::size_t written, std::size_t had_text, std::size_t failed) {
  std::string text = Count(written) + " 件に文字情報を埋め込みました";
  if (had_text > 0) text += "、" + Count(had_text) + " 件は文字情報があるため飛ばしました";
  if (failed > 0) text += "、" + Count(failed) + " 件は失敗しました";
  return encoding::Sjis(text);
}
// The headline of the one box of documents that were not made searchable.
inline std::string NotSearchableHeadline(std::size_t count) {
  return encoding::Sjis(Count(count) + " 件の文書に文字情報を埋め込めませんでした。");
}

// A long command stopped by キャンセル after `done` of `total` documents.
inline std::string CancelledStatus(std::size_t done, std::size_t total) {
  return encoding::Sjis("キャンセルしました (" + Count(done) + " / " + Count(total) + ")");
}

// The full-text search reached the end without a hit.
inline std::string NotFoundStatus(const std::string& word_cp932) {
  return "\"" + word_cp932 + encoding::Sjis("\" は見つかりませんでした");
}

// A typed folder that is not there.
inline std::string FolderMissingStatus(const std::string& folder_cp932) {
  return texts::FolderMissing().Sjis() + ": " + folder_cp932;
}

}  // namespace main_texts
