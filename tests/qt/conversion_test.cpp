// The pure conversions of the Qt backend: Qt keys to virtual-key codes and
// dialog units to pixels.
#include <gtest/gtest.h>

#include <QFont>

#include "ui/qt/dialog_units.h"
#include "ui/qt/virtual_key.h"

namespace {

TEST(VirtualKeyOf, GivesTheWin32CodeOfEachKey) {
  struct Case {
    int qt_key;
    WORD expected;
  };
  // Letters and digits give their upper-case ASCII code, both Enter keys give 0x0D, and a key
  // without an entry, such as the comma, gives 0.
  const Case cases[] = {
      {Qt::Key_A, 0x41},      {Qt::Key_F, 0x46},     {Qt::Key_Z, 0x5A},        {Qt::Key_0, 0x30},
      {Qt::Key_9, 0x39},      {Qt::Key_F1, 0x70},    {Qt::Key_F2, 0x71},       {Qt::Key_F3, 0x72},
      {Qt::Key_F5, 0x74},     {Qt::Key_F12, 0x7B},   {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},
      {Qt::Key_Escape, 0x1B}, {Qt::Key_Down, 0x28},  {Qt::Key_Home, 0x24},     {Qt::Key_Delete, 0x2E},
      {Qt::Key_Control, 0x11}, {Qt::Key_Space, 0x20}, {Qt::Key_Comma, 0},       {Qt::Key_unknown, 0},
  };
  for (const Case& test_case : cases) {
    EXPECT_EQ(ui::qt::VirtualKeyOf(test_case.qt_key), test_case.expected) << "Qt key " << std::hex << test_case.qt_key;
  }
}

TEST(DialogUnits, ScaleByAQuarterOfTheWidthAndAnEighthOfTheHeight) {
  const ui::qt::DialogUnits units{7, 16};
  // Fractions are dropped: x is 5 * 7 / 4 = 8.75, so 8, and y is 71 * 16 / 8 = 142. The width is
  // converted by itself, 365 * 7 / 4 = 638.75, so 638; taking it from the converted right edge
  // would give 647 - 8 = 639.
  EXPECT_EQ(units.ToPixels(5, 71, 365, 129), QRect(8, 142, 638, 258));
  EXPECT_EQ(units.ToPixelsX(377), 659);
  EXPECT_EQ(units.ToPixelsY(234), 468);
}

TEST(DialogUnits, FollowTheFontsLetterWidths) {
  QFont font;
  font.setPixelSize(12);
  QFont larger = font;
  larger.setPixelSize(24);
  // Only relations are checked, since the exact metrics depend on the fonts installed.
  const ui::qt::DialogUnits small = ui::qt::DialogUnitsOf(font);
  const ui::qt::DialogUnits large = ui::qt::DialogUnitsOf(larger);
  EXPECT_GT(small.average_width_pixels, 0);
  EXPECT_GT(large.average_width_pixels, small.average_width_pixels);
  EXPECT_GT(large.height_pixels, small.height_pixels);
}

}  // namespace
