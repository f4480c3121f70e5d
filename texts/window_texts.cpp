/*
 * Holds the window's fixed texts and puts its status lines together from fragments. A status
 * function fills the main clause, then appends a clause for unmatched, skipped or failed documents
 * only where there are such; the cancelled forms set two finished lines into a third text. The
 * joining is done on CP932 bytes, so each part has to come from Sjis() or from an argument already
 * in CP932: a UTF-8 part would garble the line.
 */
#include "texts/window_texts.h"

#include "texts/texts.h"

namespace texts {
namespace {

// The result is a temporary that the value list only views. In Sjis({Count(n)}) it lives until the
// end of the full expression, by when its digits are copied; a list kept in a variable would be
// left with dangling views.
std::string Count(std::size_t count) { return std::to_string(count); }

// The total comes first, then the named ones. The fragments below that begin with "、" or " (" are
// tails, to be appended to a main clause and not shown alone.
KESTRUNE_TEXT(NamedOfDocuments, "{} 件中 {} 件に新しい名前を付けました")
KESTRUNE_TEXT(NotMatched, " ({} 件は条件に合いませんでした)")
KESTRUNE_TEXT(Renamed, "{} 件をリネームしました")
KESTRUNE_TEXT(Failed, "、{} 件は失敗しました")
KESTRUNE_TEXT(Cancelled, "キャンセルしました ({} / {})")
KESTRUNE_TEXT(CancelledThen, "{}。{}")
KESTRUNE_TEXT(MadeSearchable, "{} 件に文字情報を埋め込みました")
KESTRUNE_TEXT(SkippedHavingText, "、{} 件は文字情報があるため飛ばしました")
KESTRUNE_TEXT(NotFound, "\"{}\" は見つかりませんでした")

}  // namespace

KESTRUNE_TEXT(DropProposedNamesQuestion, "リネームしていない名前が {} 件あります。破棄しますか？")
KESTRUNE_TEXT(GenerateAllQuestion,
              "全てのファイルを解析します\n(ファイル数によっては非常に時間がかかります)。\nよろしいですか？")
KESTRUNE_TEXT(RenameAllQuestion, "全てのファイルをリネームします。\nよろしいですか？")
KESTRUNE_TEXT(RenameUnproblematicQuestion, "重複しないものだけリネームしますか？")
KESTRUNE_TEXT(UndoQuestion, "直前のリネーム ({} 件) を元に戻しますか？")
KESTRUNE_TEXT(UndoSearchableQuestion, "直前の文字情報の埋め込み ({} 件) を元に戻しますか？")
KESTRUNE_TEXT(MakeAllSearchableQuestion,
              "全てのファイルに文字情報を埋め込みます\n(ファイル数によっては非常に時間がかかります)。\nよろしいですか？")
KESTRUNE_TEXT(CreateInConfigurationFolderQuestion, "設定フォルダ {} に作成しますか？")
KESTRUNE_TEXT(CreateInCurrentFolderQuestion, "現在のフォルダ {} に作成しますか？")
KESTRUNE_TEXT(ConvertShiftJisRuleFileQuestion,
              "リネーム条件設定ファイルは Shift_JIS で書かれています。UTF-8 に変換してから開きますか？")

KESTRUNE_TEXT(RuleFileNotCreated, "リネーム条件設定ファイルの作成に失敗しました。")
KESTRUNE_TEXT(RuleFileNotConverted, "リネーム条件設定ファイルを UTF-8 に変換できませんでした。元のまま開きます。")
KESTRUNE_TEXT(SettingsNotSaved, "設定ファイルの保存に失敗しました。")
KESTRUNE_TEXT(ProgramFolderNotCreated, "設定を保存するフォルダ {} を作成できません。現在のフォルダを使います。")
KESTRUNE_TEXT(ViewTextOneFileOnly, "ファイルを複数選択時は使用できません。")
KESTRUNE_TEXT(TemporaryNotCreated, "テンポラリを作成できません。")
KESTRUNE_TEXT(UnreadableDocumentsHeadline, "{} 件の文書を読めませんでした。")
KESTRUNE_TEXT(NotSearchableHeadline, "{} 件の文書に文字情報を埋め込めませんでした。")

KESTRUNE_TEXT(PickFolderPrompt, "リネーム対象フォルダを指定してください")
KESTRUNE_TEXT(NewNameColumn, "リネーム後のファイル名")
KESTRUNE_TEXT(CurrentNameColumn, "元のファイル名")

KESTRUNE_TEXT(GeneratingNames, "名称を生成しています")
KESTRUNE_TEXT(Renaming, "リネームしています")
KESTRUNE_TEXT(Searching, "全文検索しています")
KESTRUNE_TEXT(TakingBack, "元に戻しています")
KESTRUNE_TEXT(MakingSearchable, "文字情報を埋め込んでいます")
KESTRUNE_TEXT(RecognisingPages, "文字認識しています ({} / {} ページ)")

KESTRUNE_TEXT(NoTextCause, "PDFに文字情報がありません。機種の選択を確認してください。")

std::string NamedStatus(std::size_t documents, std::size_t named) {
  std::string text = NamedOfDocuments().Sjis({Count(documents), Count(named)});
  // The test also guards the subtraction: the counts are unsigned, so a named above documents
  // would wrap round to a huge number.
  if (named < documents) text += NotMatched().Sjis({Count(documents - named)});
  return text;
}

std::string RenamedStatus(std::size_t renamed, std::size_t failed) {
  std::string text = Renamed().Sjis({Count(renamed)});
  if (failed > 0) text += Failed().Sjis({Count(failed)});
  return text;
}

std::string SearchableStatus(std::size_t written, std::size_t had_text, std::size_t failed) {
  std::string text = MadeSearchable().Sjis({Count(written)});
  if (had_text > 0) text += SkippedHavingText().Sjis({Count(had_text)});
  // The same tail as in RenamedStatus, so rewording Failed changes both lines. With 3 written,
  // none skipped and 1 failed the line is "3 件に文字情報を埋め込みました、1 件は失敗しました".
  if (failed > 0) text += Failed().Sjis({Count(failed)});
  return text;
}

std::string CancelledStatus(std::size_t done, std::size_t total) {
  return Cancelled().Sjis({Count(done), Count(total)});
}

std::string CancelledRenamingStatus(std::size_t done, std::size_t total, std::size_t renamed, std::size_t failed) {
  // For done 4, total 10, renamed 3 and failed 1 this gives "キャンセルしました (4 / 10)。3 件をリネームしました、1
  // 件は失敗しました".
  return CancelledThen().Sjis({CancelledStatus(done, total), RenamedStatus(renamed, failed)});
}

std::string CancelledSearchableStatus(std::size_t done, std::size_t total, std::size_t written, std::size_t had_text,
                                     std::size_t failed) {
  return CancelledThen().Sjis({CancelledStatus(done, total), SearchableStatus(written, had_text, failed)});
}

// The word goes in as typed, even one holding {}, since the text was cut at its places before.
std::string NotFoundStatus(const std::string& word_cp932) { return NotFound().Sjis({word_cp932}); }

std::string FolderMissingStatus(const std::string& folder_cp932) {
  // The path is appended, not filled in, because FolderMissing has no place: filling would put the
  // path straight after the sentence, without the colon.
  return FolderMissing().Sjis() + ": " + folder_cp932;
}

std::string FolderUnreadableMessage(const std::string& folder_cp932) {
  return FolderUnreadable().Sjis() + ": " + folder_cp932;
}

// No comma in a comment line: a line without one makes no rule. The
// Japanese comma (、) is another character.
KESTRUNE_TEXT(ExampleRuleFile,
              "# kestrune のリネーム条件設定ファイルです。1行に1件、キーワードとテンプレートをカンマで区切って書きます。\n"
              "# 文書のテキストにキーワードがあると、テンプレートが新しい名前に書き足されます (ファイルの順に、最大64件)。\n"
              "# この行のようにカンマのない行は条件になりません。\n"
              "# テンプレートのコード (大文字でも小文字でも):\n"
              "#   %Y %M %D        名前を付ける日の年 (2桁)・月・日\n"
              "#   %TY %TG %TM %TD 文書に書かれた日付の年 (2桁)・年 (4桁)・月・日\n"
              "#   %F              元のファイル名 (拡張子なし)\n"
              "#   %L1             キーワードの後の行の残り\n"
              "#   %L2             キーワードと行の残り\n"
              "#   %L3             キーワードのある行全体\n"
              "# 下の3件は例です。書き換えて使ってください。\n"
              "株式会社,%L2_\n"
              "請求書,%Y%M%D_請求書\n"
              "納品書,%TG%TM%TD_納品書\n")

}  // namespace texts
