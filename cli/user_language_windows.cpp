#include "cli/user_language.h"

#include <windows.h>

namespace cli {

// A Windows user sets no LANG: the language of the user's interface tells.
Language UserLanguage() {
  if (const char* locale = LocaleOfMessages()) return LanguageOfLocale(locale);
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::kJapanese : Language::kEnglish;
}

}  // namespace cli
