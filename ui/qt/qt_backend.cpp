#include "ui/qt/qt_backend.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

#include "ui/dialog.h"
#include "ui/qt/dialog_window.h"
#include "ui/qt/key_state.h"
#include "ui/qt/text_conversion.h"

namespace ui::qt {

QtBackend::QtBackend() { QApplication::setQuitOnLastWindowClosed(false); }

QtBackend::~QtBackend() = default;

std::unique_ptr<DialogPeer> QtBackend::CreateDialogPeer(CDialog& dialog) {
  // A dialog without a parent is owned by the dialog that is open (the main
  // window), as a Win32 dialog without owner takes the main window.
  QWidget* owner = dialog.Parent() ? WindowOf(*dialog.Parent()) : nullptr;
  if (!owner) owner = OwnerWindow();
  return std::make_unique<QtDialogPeer>(*this, dialog, owner);
}

int QtBackend::ShowMessageBox(const CString& text, const CString& caption, UINT type) {
  QMessageBox box(OwnerWindow());
  box.setWindowTitle(ToDisplayText(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToDisplayText(text));
  box.setIcon(QMessageBox::NoIcon);
  if (type == MB_YESNO) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Yes is the default button of a Win32 Yes/No box.
    box.setDefaultButton(QMessageBox::Yes);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes) ? IDYES : IDNO;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return IDOK;
}

std::optional<std::string> QtBackend::BrowseForFolder(const CString& title) {
  const QString folder = QFileDialog::getExistingDirectory(OwnerWindow(), ToDisplayText(title), QString(),
                                                           QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return std::nullopt;
  return QFile::encodeName(folder).toStdString();
}

void QtBackend::OpenWithDesktop(const std::string& native_path, bool) {
  // The desktop's opener has no owner window; the result is not reported.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(native_path))));
}

bool QtBackend::IsControlDown() { return (CurrentKeyboardModifiers() & Qt::ControlModifier) != 0; }

POINT QtBackend::CursorPosition() {
  const QPoint position = QCursor::pos();
  return POINT{position.x(), position.y()};
}

void QtBackend::ExitProcess(int code) { std::exit(code); }

QWidget* QtBackend::WindowOf(const CDialog& dialog) const {
  for (QtDialogPeer* peer : m_peers) {
    if (&peer->Dialog() == &dialog) return peer->Window();
  }
  return nullptr;
}

QWidget* QtBackend::OwnerWindow() const { return m_peers.empty() ? nullptr : m_peers.back()->Window(); }

void QtBackend::Register(QtDialogPeer* peer) { m_peers.push_back(peer); }

void QtBackend::Unregister(QtDialogPeer* peer) { std::erase(m_peers, peer); }

}  // namespace ui::qt
