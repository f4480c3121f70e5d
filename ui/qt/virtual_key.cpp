#include "ui/qt/virtual_key.h"

#include <Qt>
#include <array>
#include <utility>

namespace ui::qt {
namespace {

// Keys whose codes do not follow from a run of Qt's codes.
constexpr std::array<std::pair<int, WORD>, 20> kNamedKeys{{
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Insert, 0x2D},
}};

}  // namespace

WORD VirtualKeyOf(int qt_key) {
  // Letters and digits share their codes with ASCII in both systems.
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return static_cast<WORD>(qt_key);
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return static_cast<WORD>(qt_key);
  // F1 is 0x70, up to F24 at 0x87.
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return static_cast<WORD>(0x70 + (qt_key - Qt::Key_F1));
  if (qt_key == Qt::Key_Delete) return 0x2E;
  if (qt_key == Qt::Key_Menu) return 0x5D;
  for (const auto& [key, code] : kNamedKeys) {
    if (key == qt_key) return code;
  }
  return 0;
}

}  // namespace ui::qt
