// The window of one dialog: a fixed-size QDialog laid out from the dialog's
// template, with the controls' widgets, the menu bar and the dialog's keys.
//
// Keys as a Win32 dialog has them: Enter presses the focused push button
// (as Space does) and anywhere else sends IDOK to the dialog, whose OnOK
// decides; Esc and the close box send IDCANCEL. Qt's accept and reject never
// end the dialog: only EndDialog does, through EndModalLoop.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <memory>
#include <vector>

#include "ui/backend.h"
#include "ui/dialog.h"
#include "ui/qt/control_widgets.h"
#include "ui/qt/dialog_units.h"

namespace ui::qt {

class QtBackend;

class DialogWindow : public QDialog {
  Q_OBJECT

 public:
  DialogWindow(CDialog& dialog, Qt::WindowFlags flags);

  CDialog& Dialog() const { return m_dialog; }

  void accept() override;
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  CDialog& m_dialog;
};

class QtDialogPeer : public DialogPeer {
 public:
  // owner: the window the dialog is centred over (null: the screen).
  QtDialogPeer(QtBackend& backend, CDialog& dialog, QWidget* owner);
  ~QtDialogPeer() override;

  void RunModalLoop() override;
  void EndModalLoop() override;
  void ShowModeless() override;
  void FocusFirstTabStop() override;
  void SetIcon(HICON icon, BOOL big) override;
  bool IsIconic() const override;

  CDialog& Dialog() const { return m_dialog; }
  DialogWindow* Window() const { return m_window.get(); }
  const DialogUnits& Units() const { return m_units; }

 private:
  void CreateMenuBar(int menu_id);
  void CreateControls(QWidget* surface);
  void PlaceWindow();

  QtBackend& m_backend;
  CDialog& m_dialog;
  QPointer<QWidget> m_owner;
  std::unique_ptr<DialogWindow> m_window;
  std::vector<std::unique_ptr<ControlBinding>> m_bindings;
  DialogUnits m_units;
  QPointer<QWidget> m_firstFocus;
  QEventLoop m_loop;
  bool m_looping = false;
};

// The font a dialog's template asks for. "System" names the desktop's own
// dialog font, whose size the template's points do not change (as on
// Windows); another family is used when installed, at the template's size,
// and otherwise the desktop's font at that size stands in.
QFont DialogFont(const DialogTemplate& resource);

}  // namespace ui::qt
