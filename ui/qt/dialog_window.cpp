#include "ui/qt/dialog_window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <string_view>

#include "ui/app.h"
#include "ui/layout.h"
#include "ui/qt/application_icon.h"
#include "ui/qt/qt_backend.h"

namespace ui::qt {
namespace {

QColor ColourOf(COLORREF colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

Qt::WindowFlags WindowFlagsOf(const DialogTemplate& resource) {
  // WS_EX_APPWINDOW: a window of its own in the task bar, not a dialog
  // that hangs on another window.
  Qt::WindowFlags flags = (resource.extended_style & WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  // A resizable template has a maximise button; any other a fixed size.
  if (IsResizable(resource)) flags |= Qt::WindowMaximizeButtonHint;
  if (resource.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (resource.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

}  // namespace

QFont DialogFont(const DialogTemplate& resource) {
  QFont font = QApplication::font();
  if (std::string_view(resource.font_name) == "System") return font;
  const QString family = QString::fromUtf8(resource.font_name);
  if (QFontDatabase::hasFamily(family)) font.setFamily(family);
  font.setPointSize(resource.font_points);
  return font;
}

// --- DialogWindow -------------------------------------------------------------

DialogWindow::DialogWindow(CDialog& dialog, Qt::WindowFlags flags) : QDialog(nullptr, flags), m_dialog(dialog) {}

void DialogWindow::accept() { m_dialog.SendCommand(IDOK, BN_CLICKED); }

void DialogWindow::reject() { m_dialog.SendCommand(IDCANCEL, BN_CLICKED); }

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && isAncestorOf(button)) {
        button->click();
      } else {
        m_dialog.SendCommand(IDOK, BN_CLICKED);
      }
      event->accept();
      return;
    case Qt::Key_Escape:
      m_dialog.SendCommand(IDCANCEL, BN_CLICKED);
      event->accept();
      return;
    default:
      event->ignore();
      return;
  }
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // The close box is IDCANCEL; the window goes only when the dialog ends.
  event->ignore();
  m_dialog.SendCommand(IDCANCEL, BN_CLICKED);
}

void DialogWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (m_onResize) m_onResize();
}

// --- QtDialogPeer -------------------------------------------------------------

QtDialogPeer::QtDialogPeer(QtBackend& backend, CDialog& dialog, QWidget* owner)
    : m_backend(backend),
      m_dialog(dialog),
      m_owner(owner),
      m_window(std::make_unique<DialogWindow>(dialog, WindowFlagsOf(dialog.Template()))) {
  const DialogTemplate& resource = dialog.Template();
  m_window->setWindowTitle(QString::fromUtf8(resource.caption));
  m_window->setWindowModality(Qt::ApplicationModal);
  m_window->setFont(DialogFont(resource));
  m_units = DialogUnitsOf(m_window->font());
  if (resource.icon_id != 0) m_window->setWindowIcon(IconResource(resource.icon_id));

  QMenuBar* menu_bar = nullptr;
  if (resource.menu_id != 0) {
    CreateMenuBar(resource.menu_id);
    menu_bar = m_window->findChild<QMenuBar*>();
  }
  const QSize client = m_units.ToPixels(0, 0, resource.width, resource.height).size();
  m_templateClient = client;
  m_menuBar = menu_bar;
  const int menu_height = menu_bar ? menu_bar->sizeHint().height() : 0;
  if (menu_bar) menu_bar->setGeometry(0, 0, client.width(), menu_height);

  // The dialog's surface carries the program's dialog colours; its labels
  // and check boxes take them from it, the other controls keep the system's.
  auto* surface = new QWidget(m_window.get());
  m_surface = surface;
  surface->setObjectName(QStringLiteral("dialogSurface"));
  surface->setGeometry(0, menu_height, client.width(), client.height());
  const DialogColors& colours = CurrentDialogColors();
  if (colours.set) {
    QPalette palette = surface->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, QPalette::Window, ColourOf(colours.background));
      palette.setColor(group, QPalette::WindowText, ColourOf(colours.text));
    }
    surface->setPalette(palette);
    surface->setAutoFillBackground(true);
  }
  CreateControls(surface);
  const QSize window_size(client.width(), client.height() + menu_height);
  if (IsResizable(resource)) {
    m_window->setMinimumSize(window_size);
    m_window->resize(window_size);
  } else {
    m_window->setFixedSize(window_size);
  }
  m_knownSize = window_size;
  m_window->SetResizeHandler([this] { Resized(); });
  m_backend.Register(this);
}

QtDialogPeer::~QtDialogPeer() {
  m_backend.Unregister(this);
  // The bindings stop observing the controls before the widgets go, so
  // nothing the widgets do while they are destroyed reaches the dialog.
  m_bindings.clear();
  // A window that goes while it is active (the progress window) gives the
  // activation back to its owner, as a Win32 dialog does.
  const bool active = m_window->isActiveWindow();
  m_window->hide();
  if (active && m_owner) m_owner->window()->activateWindow();
  m_window.reset();
}

void QtDialogPeer::CreateMenuBar(int menu_id) {
  const MenuTemplate* menu = FindMenuTemplate(menu_id);
  if (!menu) return;
  auto* bar = new QMenuBar(m_window.get());
  bar->setNativeMenuBar(false);
  // The commands stand directly on the bar, without drop-down menus.
  for (const MenuItem& item : menu->items) {
    QAction* action = bar->addAction(QString::fromUtf8(item.text));
    const int command = item.command_id;
    QObject::connect(action, &QAction::triggered, m_window.get(), [this, command] {
      m_dialog.SendCommand(command, 0);
    });
  }
}

void QtDialogPeer::CreateControls(QWidget* surface) {
  QWidget* previous_tab_stop = nullptr;
  for (const auto& control : m_dialog.Controls()) {
    std::unique_ptr<ControlBinding> binding = CreateControlBinding(*control, surface);
    if (!binding) continue;
    QWidget* widget = binding->Widget();
    const ControlTemplate& resource = control->Resource();
    QRect geometry = m_units.ToPixels(resource.x, resource.y, resource.width, resource.height);
    // A drop-down list's template height includes its list; the field has
    // the toolkit's own height.
    if (control->Kind() == ControlKind::ComboBox) geometry.setHeight(widget->sizeHint().height());
    // The templates were measured with the fonts of the desktop they were
    // made on; where the font here sets a label wider, the label takes the
    // room it needs (within the dialog) rather than cutting its last words,
    // as "検索したい単語を入力してください。" of the search dialog would be.
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().contains(QLatin1Char('\n'))) {
      const int text_width = label->fontMetrics().horizontalAdvance(label->text()) + 2;
      geometry.setWidth(std::min(std::max(geometry.width(), text_width), surface->width() - geometry.x()));
    }
    widget->setGeometry(geometry);
    m_templateRects.push_back(geometry);
    // The template order is the tab order.
    if (resource.style & WS_TABSTOP) {
      widget->setFocusPolicy(Qt::StrongFocus);
      if (previous_tab_stop) QWidget::setTabOrder(previous_tab_stop, widget);
      previous_tab_stop = widget;
    } else {
      widget->setFocusPolicy(Qt::NoFocus);
    }
    m_bindings.push_back(std::move(binding));
  }
}

void QtDialogPeer::PlaceWindow() {
  const DialogTemplate& resource = m_dialog.Template();
  const QSize size = m_window->size();
  QPoint top_left;
  if (resource.x == 0 && resource.y == 0) {
    // Centred: over the owner, or on the screen for a window without one.
    QRect area;
    if (m_owner) {
      area = m_owner->window()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
      area = screen->availableGeometry();
    }
    top_left = area.center() - QPoint(size.width() / 2, size.height() / 2);
  } else {
    const QPoint origin = m_owner ? m_owner->window()->geometry().topLeft() : QPoint(0, 0);
    top_left = origin + QPoint(m_units.ToPixelsX(resource.x), m_units.ToPixelsY(resource.y));
  }
  m_window->move(top_left);
}

void QtDialogPeer::RunModalLoop() {
  if (m_dialog.IsModalEnded()) return;
  PlaceWindow();
  m_window->show();
  m_window->activateWindow();
  if (m_firstFocus) m_firstFocus->setFocus(Qt::TabFocusReason);
  m_looping = true;
  m_loop.exec();
  m_looping = false;
}

void QtDialogPeer::ShowModeless() {
  // The window is application modal, as every dialog's: while it is shown
  // the other windows take no input, without a loop of its own.
  PlaceWindow();
  m_window->show();
  m_window->activateWindow();
  if (m_firstFocus) m_firstFocus->setFocus(Qt::TabFocusReason);
}

void QtDialogPeer::EndModalLoop() {
  m_window->hide();
  if (m_looping) m_loop.exit(0);
}

void QtDialogPeer::FocusFirstTabStop() {
  for (const auto& binding : m_bindings) {
    if (binding->Model().Resource().style & WS_TABSTOP) {
      m_firstFocus = binding->Widget();
      m_firstFocus->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void QtDialogPeer::SetIcon(HICON icon, BOOL) {
  // One picture set holds both sizes, so the big and the small icon are the
  // same QIcon.
  m_window->setWindowIcon(IconResource(icon));
}

bool QtDialogPeer::IsIconic() const { return m_window->isMinimized(); }

void QtDialogPeer::Resized() {
  const QSize size = m_window->size();
  const int menu_height = m_menuBar ? m_menuBar->height() : 0;
  if (m_menuBar) m_menuBar->setGeometry(0, 0, size.width(), menu_height);
  m_surface->setGeometry(0, menu_height, size.width(), size.height() - menu_height);
  const int grown_x = size.width() - m_templateClient.width();
  const int grown_y = size.height() - menu_height - m_templateClient.height();
  for (std::size_t index = 0; index < m_bindings.size(); ++index) {
    const QRect& at = m_templateRects[index];
    const LayoutRect placed = AnchoredRect({at.x(), at.y(), at.width(), at.height()},
                                           m_bindings[index]->Model().Resource().anchors, grown_x, grown_y);
    m_bindings[index]->Widget()->setGeometry(placed.x, placed.y, placed.width, placed.height);
  }
  if (size == m_knownSize) return;
  m_knownSize = size;
  m_dialog.SendWindowMessage(WM_SIZE);
}

SIZE QtDialogPeer::ClientSize() const {
  QSize size = m_window->size();
  if (m_window->isMaximized() && m_window->normalGeometry().isValid()) size = m_window->normalGeometry().size();
  const int menu_height = m_menuBar ? m_menuBar->height() : 0;
  return SIZE{size.width(), size.height() - menu_height};
}

void QtDialogPeer::SetClientSize(SIZE size) {
  if (!IsResizable(m_dialog.Template())) return;
  const int menu_height = m_menuBar ? m_menuBar->height() : 0;
  const QSize window_size(std::max<int>(static_cast<int>(size.cx), m_templateClient.width()),
                          std::max<int>(static_cast<int>(size.cy), m_templateClient.height()) + menu_height);
  // Set by the code, not the user: no WM_SIZE.
  m_knownSize = window_size;
  m_window->resize(window_size);
}

}  // namespace ui::qt
