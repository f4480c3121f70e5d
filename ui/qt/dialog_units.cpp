/*
 * Measures a font's pixel metrics, from which template units are scaled.
 */
#include "ui/qt/dialog_units.h"

#include <QFontMetrics>

namespace ui::qt {

DialogUnits DialogUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters_width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Adding 1 before halving rounds up: width 390 gives 15, then 8, not 7.
  return DialogUnits{(letters_width / 26 + 1) / 2, metrics.height()};
}

}  // namespace ui::qt
