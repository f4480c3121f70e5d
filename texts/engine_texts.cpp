/*
 * Defines the engine's messages, each a function that builds its text on the first call and hands
 * out the same object afterwards. Places are filled by position alone, so a rewording that swaps
 * two of them still compiles but shows the values in the wrong spots: JournalLineUnreadable takes
 * the path, then the line's number. The short reasons, such as AccessDenied, end without a full
 * stop because they fit inside the parentheses of others: OriginalNotKept filled with it reads
 * "元の文書を残せません (アクセスが拒否されました)。"
 */
#include "texts/engine_texts.h"

namespace texts {

// The reference returned refers to a static object, so it stays valid after the call. If the
// construction throws, the static counts as not made and the next call tries again.
KESTRUNE_TEXT(InflateInitFailed, "ZIPルーチン初期化に失敗")
KESTRUNE_TEXT(UnknownErrorCaption, "原因不明のエラー")
KESTRUNE_TEXT(CannotOpenFile, "ファイルを開けません。")
KESTRUNE_TEXT(OutOfMemory, "メモリが不足しています。")
KESTRUNE_TEXT(PdfUnreadable, "PDFの解析に失敗しました。")
KESTRUNE_TEXT(PdfAborted, "PDFの解析に時間がかかりすぎるため中止しました。")
KESTRUNE_TEXT(PdfTextUnavailable, "この版では汎用テキスト抽出を使えません。")
KESTRUNE_TEXT(OcrDataMissing, "文字認識のデータがありません。")
KESTRUNE_TEXT(EncryptedPdfNoTextLayer, "暗号化されたPDFには文字情報を埋め込めません。")
KESTRUNE_TEXT(TextLayerNotWritten, "文字情報を埋め込んだPDFを書き出せませんでした。")

KESTRUNE_TEXT(RenameFailed, "旧:{}\n新:{}\nのリネームに失敗しました。")

KESTRUNE_TEXT(NoSuchFileOrFolder, "ファイルまたはフォルダが見つかりません")
KESTRUNE_TEXT(AccessDenied, "アクセスが拒否されました")
KESTRUNE_TEXT(DiskFull, "ディスクの空き容量が足りません")
KESTRUNE_TEXT(NameTooLong, "名前が長すぎます")
KESTRUNE_TEXT(InvalidArgument, "指定が正しくありません")
KESTRUNE_TEXT(UnusableCharacter, "名前に使えない文字があります")
KESTRUNE_TEXT(InUse, "使用中です")
KESTRUNE_TEXT(OtherDrive, "別のドライブへは移せません")

KESTRUNE_TEXT(JournalIsALink, "履歴ファイル {} はシンボリックリンクのため使えません。")
KESTRUNE_TEXT(JournalNotWritable, "履歴ファイル {} に書き込めません。")
KESTRUNE_TEXT(JournalWrittenElsewhere, "履歴ファイル {} は別のフォルダで書かれたため、そのリネームは元に戻せません。")
KESTRUNE_TEXT(JournalLineUnreadable, "履歴ファイル {} の {} 行目を読めないため、飛ばしました。")
KESTRUNE_TEXT(ChangedSinceRenaming, "リネームの後に変更されています")
KESTRUNE_TEXT(NotAFileOfTheFolder, "リネームしたフォルダの通常のファイルではありません")
KESTRUNE_TEXT(FileMissing, "ファイルが見つかりません")

KESTRUNE_TEXT(NameDuplicated, "重複しています")
KESTRUNE_TEXT(NameNotHoldable, "ファイル名に使えない文字を含んでいます")
KESTRUNE_TEXT(NameProblemsHeadline, "{} 件の新しい名前が重複しているか、既に使われています。")

KESTRUNE_TEXT(TooManyRules, "リネーム条件が64件を超えています。65件目以降は使われません。")
KESTRUNE_TEXT(PutInConfigurationFolder, "設定フォルダ {} に置いて実行してください。")
KESTRUNE_TEXT(PutInCurrentFolder, "現在のフォルダ {} に置いて実行してください。")

KESTRUNE_TEXT(DocumentUnreadable, "文書を読めません。")
KESTRUNE_TEXT(TextLayerNotAdded, "文字情報を埋め込めませんでした。")
KESTRUNE_TEXT(NoPageForTextLayer, "文字情報を埋め込むページがありません。そのままにします。")
KESTRUNE_TEXT(ChangedWhileRead, "読んでいる間に文書が変わったため、そのままにします。")
KESTRUNE_TEXT(OriginalNotKept, "元の文書を残せません ({})。")
KESTRUNE_TEXT(NotReplaced, "置き換えられません ({})。")
KESTRUNE_TEXT(SearchableCopyKept, "文字情報を埋め込んだ後に変更されているため、このファイルは残しました。")

}  // namespace texts
