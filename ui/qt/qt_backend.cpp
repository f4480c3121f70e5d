#include "ui/qt/qt_backend.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

#include "ui/dialog.h"
#include "ui/qt/dialog_window.h"
#include "ui/qt/key_state.h"
#include "ui/qt/text_conversion.h"
#include "ui/qt/work_input_filter.h"
#include "texts/dialog_texts.h"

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

namespace {

// Swallows Esc, which a Win32 Yes/No box does not take as an answer.
class IgnoreEscape : public QObject {
 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
    return QObject::eventFilter(object, event);
  }
};

}  // namespace

int QtBackend::ShowMessageBox(const CString& text, const CString& caption, UINT type) {
  QMessageBox box(OwnerWindow());
  box.setWindowTitle(ToDisplayText(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToDisplayText(text));
  box.setIcon(QMessageBox::NoIcon);
  if (type == MB_YESNO) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // The buttons of a Japanese Win32 Yes/No box, with Y and N as their keys.
    box.button(QMessageBox::Yes)->setText(QString::fromUtf8(texts::kYesButton));
    box.button(QMessageBox::No)->setText(QString::fromUtf8(texts::kNoButton));
    // Yes is the default button of a Win32 Yes/No box, and Esc does not
    // answer it: the box has no Cancel.
    box.setDefaultButton(QMessageBox::Yes);
    IgnoreEscape ignore_escape;
    box.installEventFilter(&ignore_escape);
    for (QAbstractButton* button : box.buttons()) button->installEventFilter(&ignore_escape);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes) ? IDYES : IDNO;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return IDOK;
}

std::optional<std::string> QtBackend::BrowseForFolder(const CString& title, const std::string& initial_folder) {
  const QString folder = QFileDialog::getExistingDirectory(OwnerWindow(), ToDisplayText(title),
                                                           QFile::decodeName(QByteArray::fromStdString(initial_folder)),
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

void QtBackend::ProcessPendingEvents(const CDialog* accepting, std::chrono::milliseconds budget) {
  WorkInputFilter filter(accepting ? WindowOf(*accepting) : nullptr);
  QCoreApplication::instance()->installEventFilter(&filter);
  QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(budget.count()));
  QCoreApplication::instance()->removeEventFilter(&filter);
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
