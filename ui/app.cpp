/*
 * Keeps one program-wide set of dialog colours, replaced whole by SetDialogBkColor and read
 * through a const reference.
 */
#include "ui/app.h"

namespace ui {
namespace {
DialogColors g_colors;
}
const DialogColors& CurrentDialogColors() { return g_colors; }
}  // namespace ui

void CWinApp::SetDialogBkColor(COLORREF background, COLORREF text) {
  ui::DialogColors& colors = const_cast<ui::DialogColors&>(ui::CurrentDialogColors());
  colors = ui::DialogColors{true, background, text};
}
