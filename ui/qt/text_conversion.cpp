/*
 * Converts between CP932 and the widgets' Unicode, with UTF-8 as the step in between; empty texts
 * skip the conversion.
 */
#include "ui/qt/text_conversion.h"

#include "encoding/cp932.h"

namespace ui::qt {

QString ToDisplayText(const CString& cp932) {
  if (cp932.IsEmpty()) return QString();
  return QString::fromStdString(encoding::Cp932ToUtf8(cp932.view()).text);
}

CString ToCp932(const QString& text) {
  if (text.isEmpty()) return CString();
  return CString(encoding::Utf8ToCp932(text.toStdString()).text);
}

}  // namespace ui::qt
