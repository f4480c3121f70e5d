/*
 * Finds the locale's name in the environment and judges the language by its prefix.
 */
#include "cli/user_language.h"

#include <cstdlib>

namespace cli {

const char* LocaleOfMessages() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return nullptr;
}

Language LanguageOfLocale(std::string_view locale) {
  // The test is case-sensitive: "ja_JP.UTF-8" matches, "C" gives English.
  return locale.starts_with("ja") ? Language::kJapanese : Language::kEnglish;
}

}  // namespace cli
