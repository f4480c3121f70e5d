// The window of one dialog: a QDialog laid out from the dialog's template,
// with the controls' widgets, the menu bar and the dialog's keys. A
// resizable template makes a window that grows from its template's size
// (never below it), its controls following their anchors (ui/layout.h);
// any other keeps its template's size.
//
// Keys as a Win32 dialog has them: Enter presses the focused push button
// (as Space does) and anywhere else sends IDOK to the dialog, whose OnOK
// decides; Esc and the close box send IDCANCEL. Qt's accept and reject never
// end the dialog: only EndDialog does, through EndModalLoop.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <functional>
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
  // Called after every change of the window's size.
  void SetResizeHandler(std::function<void()> handler) { m_onResize = std::move(handler); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  CDialog& m_dialog;
  std::function<void()> m_onResize;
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
  SIZE ClientSize() const override;
  void SetClientSize(SIZE size) override;

  CDialog& Dialog() const { return m_dialog; }
  DialogWindow* Window() const { return m_window.get(); }
  const DialogUnits& Units() const { return m_units; }

 private:
  void CreateMenuBar(int menu_id);
  void CreateControls(QWidget* surface);
  void PlaceWindow();
  // The controls placed for the window's present size; a size that the
  // code did not set reaches the dialog as WM_SIZE.
  void Resized();

  QtBackend& m_backend;
  CDialog& m_dialog;
  QPointer<QWidget> m_owner;
  std::unique_ptr<DialogWindow> m_window;
  std::vector<std::unique_ptr<ControlBinding>> m_bindings;
  std::vector<QRect> m_templateRects;  // each binding's widget at the template's size
  QWidget* m_surface = nullptr;
  QWidget* m_menuBar = nullptr;
  QSize m_templateClient;  // the client area at the template's size
  QSize m_knownSize;       // the window's size as last set or reported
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
