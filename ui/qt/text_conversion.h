// The window's edge of the one-encoding rule: every text inside is CP932, the
// widgets show and take Unicode.
#pragma once

#include <QString>

#include "ui/cstring.h"

namespace ui::qt {

// A CP932 text as the widgets show it; bytes without a CP932 form show as '?'.
QString ToDisplayText(const CString& cp932);

// What the user typed, as CP932; characters without a CP932 form become '?'.
CString ToCp932(const QString& text);

}  // namespace ui::qt
