// Qt's own Japanese translations, so that the stock dialogs (the folder
// picker's "場所:", its buttons, the message boxes' standard buttons) speak
// the program's language.
#pragma once

namespace ui::qt {

// Installs qtbase's Japanese translation from Qt's translations folder.
// Returns false when it is not installed (Debian's qt6-translations-l10n);
// the dialogs then stay in English.
bool UseJapaneseTranslations();

}  // namespace ui::qt
