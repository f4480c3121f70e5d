// The text files kestrune hands to the desktop's own applications (the text
// viewer's kestrune_temp.txt, a rule file it creates) in the encoding the
// desktop's editors read without being told: UTF-8 on Linux, CP932
// (Shift_JIS) on Windows, as Notepad and spreadsheets there expect. Inside,
// every text stays CP932.
#pragma once

#include <string>
#include <string_view>

namespace app {

// CP932 text in the desktop's encoding for text files. The text ends at its
// first zero byte.
std::string DesktopText(std::string_view cp932);

// The bytes of a new rule file: the example rule file (ExampleRuleFile), on
// Linux in UTF-8 after a byte-order mark, on Windows as it is.
std::string NewRuleFileBytes();

// Creates the rule file at a native path with NewRuleFileBytes. False when
// it cannot be written.
bool WriteNewRuleFile(const std::string& native_path);

// Before [ リネーム条件の編集 ] opens an existing rule file. On Linux, when the
// file is Shift_JIS with characters beyond ASCII (all of them characters),
// it asks once 「リネーム条件設定ファイルは Shift_JIS で書かれています。UTF-8 に
// 変換してから開きますか？」; はい converts it (ConvertRuleFileToUtf8: the old
// bytes kept beside it), いいえ leaves it as it is. On Windows it does nothing.
void OfferRuleFileConversion(const std::string& native_path);

}  // namespace app
