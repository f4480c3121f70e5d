#include "window/rename_app.h"

#include "window/main_dialog/rename_dlg.h"

CRenameApp theApp;

BOOL CRenameApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControls();
  CRenameDlg dialog;
  m_pMainWnd = &dialog;
  SetDialogBkColor(RGB(240, 255, 240), RGB(0, 0, 0));
  dialog.DoModal();
  m_pMainWnd = nullptr;
  // No message loop of the application's own: the process ends.
  return FALSE;
}
