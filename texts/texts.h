// The catalogue of the program's texts that more than one place shows: each
// written here once in UTF-8 and converted to CP932 once, at its first use.
// The command line prints Utf8(); the window and the engine's messages use
// Sjis(). A text shown in one place alone stays beside its use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace texts {

// One text in both forms; the CP932 form is made when the text is made.
class Text {
 public:
  explicit Text(std::string_view utf8);
  const std::string& Utf8() const { return utf8_; }
  const std::string& Sjis() const { return sjis_; }

 private:
  std::string utf8_;
  std::string sjis_;
};

// Captions.
const Text& Confirm();  // "確認"

// Messages.
const Text& NothingToUndo();             // "元に戻すリネームはありません。"
const Text& NameTaken();                 // "名前が既に使われています"
const Text& FolderMissing();             // "フォルダが見つかりません"
const Text& RuleFileMissingLine();       // "リネーム条件設定ファイル kestrune.csv が見つかりません。\n"
const Text& TextLayerUnavailable();      // "この版では文字情報の埋め込みを使えません。"
const Text& JournalFile();               // "履歴ファイル " (a path follows)

// "書き込めません (REASON)。", in UTF-8: a file that could not be written.
std::string CannotWriteUtf8(std::string_view reason);

// "ほか N 件", in UTF-8, for documents beyond those listed.
std::string MoreDocumentsUtf8(std::size_t count);

}  // namespace texts
