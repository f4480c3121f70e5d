// The window's own texts: its questions, the messages it shows, the lines
// of its progress window and of the status line at its foot (control
// 1009), the rename list's columns and the example rule file. All in
// CP932; names, words and paths put in are CP932.
#pragma once

#include <cstddef>
#include <string>

#include "texts/text.h"

namespace texts {

// Questions. {} the count of names, of renamings, or the folder's path.
const Text& DropProposedNamesQuestion();  // before Esc, the close box, F5 or another folder
const Text& GenerateAllQuestion();
const Text& RenameAllQuestion();
const Text& RenameUnproblematicQuestion();  // after the list of names the check flagged
const Text& UndoQuestion();
const Text& UndoSearchableQuestion();  // {} the count of documents
const Text& MakeAllSearchableQuestion();
const Text& CreateInConfigurationFolderQuestion();  // after RuleFileMissingLine of texts.h
const Text& CreateInCurrentFolderQuestion();
const Text& ConvertShiftJisRuleFileQuestion();

// Messages.
const Text& RuleFileNotCreated();
const Text& RuleFileNotConverted();
const Text& SettingsNotSaved();
const Text& ProgramFolderNotCreated();  // {} the folder's path
const Text& ViewTextOneFileOnly();
const Text& TemporaryNotCreated();
const Text& UnreadableDocumentsHeadline();  // {} the count of documents
const Text& NotSearchableHeadline();        // {} the count of documents

// The folder picker's prompt and the rename list's columns.
const Text& PickFolderPrompt();
const Text& NewNameColumn();
const Text& CurrentNameColumn();

// The progress window: what the command does; the pages recognised, {} of {}.
const Text& GeneratingNames();
const Text& Renaming();
const Text& Searching();
const Text& TakingBack();
const Text& MakingSearchable();
const Text& RecognisingPages();

// The status line.
// Name generation: "8 件中 6 件に新しい名前を付けました (2 件は条件に合いませんでした)".
std::string NamedStatus(std::size_t documents, std::size_t named);
// Added when no row got a name and no document gave any text.
const Text& NoTextCause();
// Renaming: "6 件をリネームしました", then "、1 件は失敗しました" when some failed.
std::string RenamedStatus(std::size_t renamed, std::size_t failed);
// [ 文字情報の埋め込み ]: "3 件に文字情報を埋め込みました", then "、1 件は文字情報があるため
// 飛ばしました" and "、1 件は失敗しました" where there were such documents.
std::string SearchableStatus(std::size_t written, std::size_t had_text, std::size_t failed);
// A long command stopped by キャンセル after `done` of `total` documents.
std::string CancelledStatus(std::size_t done, std::size_t total);
// A renaming stopped so: the two above, one after the other.
std::string CancelledRenamingStatus(std::size_t done, std::size_t total, std::size_t renamed, std::size_t failed);
// [ 文字情報の埋め込み ] stopped so.
std::string CancelledSearchableStatus(std::size_t done, std::size_t total, std::size_t written, std::size_t had_text,
                                     std::size_t failed);
// The full-text search reached the end without a hit.
std::string NotFoundStatus(const std::string& word_cp932);
// A typed folder that is not there, or that cannot be read.
std::string FolderMissingStatus(const std::string& folder_cp932);
std::string FolderUnreadableMessage(const std::string& folder_cp932);

// The example rules of every new rule file, lines ending in LF.
const Text& ExampleRuleFile();

}  // namespace texts
