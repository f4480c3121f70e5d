/*
 * Defines the command line's messages, built on first call; values fill their {} places by
 * position.
 */
#include "texts/command_line_texts.h"

namespace texts {

KESTRUNE_TEXT(SameNameNotWritten, "同じ名前のファイルがあるため書き込みません。")
KESTRUNE_TEXT(RenameFailedLine, "リネームに失敗しました: 旧 {} → 新 {} ({})")
KESTRUNE_TEXT(NoDeviceChosen, "機種が設定されていません。機種 {} ({}) で読みます。--profile で指定できます。")
KESTRUNE_TEXT(FolderNotWatched, "フォルダを見張れません: {}")

}  // namespace texts
