/*
 * Asks the environment for the locale, testing for null before it becomes a string_view.
 */
#include "cli/user_language.h"

namespace cli {

Language UserLanguage() {
  const char* locale = LocaleOfMessages();
  return locale ? LanguageOfLocale(locale) : Language::kEnglish;
}

}  // namespace cli
