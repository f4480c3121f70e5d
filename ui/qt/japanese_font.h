// The window program's font: a Japanese Gothic face when one is installed,
// so that Japanese texts render with glyphs of one design.
#pragma once

namespace ui::qt {

// Makes the first installed Japanese Gothic family the application font,
// keeping the desktop's size. Without one, Qt's font fallback still finds
// glyphs for Japanese in whatever font has them.
void UseJapaneseFont();

}  // namespace ui::qt
