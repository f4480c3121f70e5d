// The captions of the dialog templates (res/dialogs.cpp) and of the
// buttons a backend draws itself, in UTF-8 as the templates hold them; the
// framework converts them where it reads a template. Constants, so that
// the templates stay constant data; header only, so that res/ and the
// backends take them without the engine.
#pragma once

namespace texts {

// The main dialog (template 102).
inline constexpr char kMainDialogCaption[] = "ケストルーン for VELMOR ST/TX/PL series - Ver1.50";
inline constexpr char kSelectFolderButton[] = "選択";
inline constexpr char kRefreshListButton[] = "リスト更新＆初期化(F5)";
inline constexpr char kGenerateNamesButton[] = "リネーム条件から名称を自動生成\n(選択しない場合は全てを対象)";
inline constexpr char kExecuteRenameButton[] = "リネーム実行";
inline constexpr char kTargetFolderLabel[] = "対象フォルダ";
inline constexpr char kRenameListLabel[] = "リネームリスト (CTRL+クリック=任意選択 / CTRL+A=全選択)";
inline constexpr char kDeviceLabel[] = "PDF生成に使用したコピー複合機";
inline constexpr char kViewTextButton[] = "テキストを抽出して閲覧";
inline constexpr char kAddNewlineCheckBox[] = "抽出テキストに改行を含める(不完全)";

// Its menu bar.
inline constexpr char kEditRulesMenu[] = "[ リネーム条件の編集 ]";
inline constexpr char kFullTextSearchMenu[] = "[ 全文検索 ]";
inline constexpr char kUndoRenameMenu[] = "[ 元に戻す ]";
inline constexpr char kMakeSearchableMenu[] = "[ 文字情報の埋め込み ]";

// The search dialog (half-width キャンセル, as the template always had it).
inline constexpr char kSearchDialogCaption[] = "全文検索";
inline constexpr char kSearchCancelButton[] = "ｷｬﾝｾﾙ";
inline constexpr char kSearchWordLabel[] = "検索したい単語を入力してください。";

// The progress window.
inline constexpr char kProgressDialogCaption[] = "処理中";
inline constexpr char kCancelButton[] = "キャンセル";

// The font of the small dialogs.
inline constexpr char kSmallDialogFont[] = "ＭＳ Ｐゴシック";

// The buttons of a Japanese Win32 Yes/No box, with Y and N as their keys,
// for a backend that draws the box itself.
inline constexpr char kYesButton[] = "はい(&Y)";
inline constexpr char kNoButton[] = "いいえ(&N)";

}  // namespace texts
