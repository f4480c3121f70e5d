#include "files/system_error_text.h"
#include "texts/texts.h"

#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <langinfo.h>
#include <locale.h>
#endif

namespace files {
namespace {

// The system's text of `error`. The program's own locale stays "C" (its
// number formats are fixed), so the user's is taken aside for the message
// catalogue alone.
std::string SystemsOwnText(int error) {
#ifndef _WIN32
  static const locale_t user = [] {
    const locale_t locale = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return locale;
    if (std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0) return locale;
    freelocale(locale);
    return static_cast<locale_t>(0);
  }();
  if (user != static_cast<locale_t>(0)) return strerror_l(error, user);
#endif
  return std::strerror(error);
}

}  // namespace

std::string SystemErrorText(int error) {
  switch (error) {
    case EEXIST: return texts::NameTaken().Utf8();
    case ENOENT: return "ファイルまたはフォルダが見つかりません";
    case EACCES:
    case EPERM: return "アクセスが拒否されました";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "ディスクの空き容量が足りません";
    case ENAMETOOLONG: return "名前が長すぎます";
    case EINVAL: return "指定が正しくありません";
    case EILSEQ: return "名前に使えない文字があります";
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return "使用中です";
    case EXDEV: return "別のドライブへは移せません";
    default: return SystemsOwnText(error);
  }
}

}  // namespace files
