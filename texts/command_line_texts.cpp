#include "texts/command_line_texts.h"

namespace texts {

KESTRUNE_TEXT(DocumentUnreadable, "文書を読めません。")
KESTRUNE_TEXT(TextLayerNotAdded, "文字情報を埋め込めませんでした。")
KESTRUNE_TEXT(NoPageForTextLayer, "文字情報を埋め込むページがありません。そのままにします。")
KESTRUNE_TEXT(SameNameNotWritten, "同じ名前のファイルがあるため書き込みません。")
KESTRUNE_TEXT(ChangedWhileRead, "読んでいる間に文書が変わったため、そのままにします。")
KESTRUNE_TEXT(OriginalNotKept, "元の文書を残せません ({})。")
KESTRUNE_TEXT(NotReplaced, "置き換えられません ({})。")
KESTRUNE_TEXT(RenameFailedLine, "リネームに失敗しました: 旧 {} → 新 {} ({})")
KESTRUNE_TEXT(NoDeviceChosen, "機種が設定されていません。機種 {} ({}) で読みます。--profile で指定できます。")
KESTRUNE_TEXT(FolderNotWatched, "フォルダを見張れません: {}")

}  // namespace texts
