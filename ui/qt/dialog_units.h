// Dialog units: the resolution-independent measure of dialog templates.
//
// A horizontal unit is a quarter of the dialog font's average character
// width and a vertical unit an eighth of its height. The average width is
// measured as Win32 measures it for dialog base units (the 52 Latin letters
// A-Z and a-z, averaged and rounded), not taken from the font's own
// average-width field, which a Japanese font sets from its full-width glyphs.
#pragma once

#include <QFont>
#include <QRect>

namespace ui::qt {

struct DialogUnits {
  int average_width_pixels = 0;
  int height_pixels = 0;

  int ToPixelsX(int units) const { return units * average_width_pixels / 4; }
  int ToPixelsY(int units) const { return units * height_pixels / 8; }
  QRect ToPixels(int x, int y, int width, int height) const {
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height));
  }
};

DialogUnits DialogUnitsOf(const QFont& font);

}  // namespace ui::qt
