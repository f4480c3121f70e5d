#include "files/system_error_text.h"
#include "texts/engine_texts.h"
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
    case ENOENT: return texts::NoSuchFileOrFolder().Utf8();
    case EACCES:
    case EPERM: return texts::AccessDenied().Utf8();
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return texts::DiskFull().Utf8();
    case ENAMETOOLONG: return texts::NameTooLong().Utf8();
    case EINVAL: return texts::InvalidArgument().Utf8();
    case EILSEQ: return texts::UnusableCharacter().Utf8();
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return texts::InUse().Utf8();
    case EXDEV: return texts::OtherDrive().Utf8();
    default: return SystemsOwnText(error);
  }
}

}  // namespace files
