// CWinApp: the application object of a dialog-based program.
#pragma once

#include "ui/win_types.h"

using COLORREF = DWORD;
constexpr COLORREF RGB(int red, int green, int blue) {
  return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

class CDialog;

namespace ui {
struct DialogColors {
  bool set = false;
  COLORREF background = 0;
  COLORREF text = 0;
};
// The colours that SetDialogBkColor chose for every dialog of the program;
// backends paint dialog surfaces, labels and check boxes with them.
const DialogColors& CurrentDialogColors();
}  // namespace ui

class CWinApp {
 public:
  CWinApp() = default;
  virtual ~CWinApp() = default;
  virtual BOOL InitInstance() { return FALSE; }

 protected:
  // Hosting ActiveX controls and asking for three-dimensional controls have
  // nothing to do in this framework: no dialog holds an ActiveX control and
  // every backend draws its controls in its own style.
  void AfxEnableControlContainer() {}
  BOOL Enable3dControls() { return TRUE; }
  void SetDialogBkColor(COLORREF background, COLORREF text);

 public:
  CDialog* m_pMainWnd = nullptr;
};
