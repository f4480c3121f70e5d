#include "ui/qt/japanese_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace ui::qt {

void UseJapaneseFont() {
  // Proportional faces first: the dialog templates were laid out for a
  // proportional dialog font.
  const QStringList candidates = {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                  QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")};
  for (const QString& family : candidates) {
    if (QFontDatabase::hasFamily(family)) {
      QFont font = QApplication::font();
      font.setFamily(family);
      QApplication::setFont(font);
      return;
    }
  }
}

}  // namespace ui::qt
