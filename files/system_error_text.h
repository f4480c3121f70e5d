// The reason of a failure of the file system, as the messages show it after
// the text in Japanese: the common ones in Japanese, the rest as the system
// words them in the user's language.
#pragma once

#include <string>

namespace files {

// UTF-8, from an errno value: EEXIST "名前が既に使われています", ENOENT
// "ファイルまたはフォルダが見つかりません", EACCES and EPERM
// "アクセスが拒否されました", ENOSPC and EDQUOT "ディスクの空き容量が足りません",
// ENAMETOOLONG "名前が長すぎます", EINVAL "指定が正しくありません", EILSEQ
// "名前に使えない文字があります", EBUSY and ETXTBSY "使用中です", EXDEV
// "別のドライブへは移せません"; any other error the system's own text, in
// the language of the user's locale (on Linux, when that locale's text is
// UTF-8; else the system's text in English).
std::string SystemErrorText(int error);

}  // namespace files
