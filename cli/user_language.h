// The language of kestrune-cli's help: Japanese when the user's locale is
// Japanese, English otherwise. The messages are Japanese in every locale, as
// the window's are.
#pragma once

#include <string_view>

#include "cli/option_table.h"

namespace cli {

// The language of the locale that the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty names, as POSIX takes them: Japanese for a name
// starting with "ja" ("ja_JP.UTF-8"); null when none is set.
const char* LocaleOfMessages();
Language LanguageOfLocale(std::string_view locale);

// The user's language: by LocaleOfMessages; when none is set, on Windows the
// language of the user's interface, elsewhere English.
Language UserLanguage();

}  // namespace cli
