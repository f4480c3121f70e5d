/*
 * Keeps Qt widgets and the dialog library's controls in step. CreateControlBinding makes the
 * widget for a control's kind, with a binding that observes the control. Changes from code arrive
 * in ControlChanged, and Mirror copies them to the widget; the user's input arrives as a Qt signal
 * and goes to the control's User methods. The control holds the state that counts, and copying it
 * must not look like user input, so the bindings here listen to signals that Qt raises for the
 * user's actions, not for values set by code.
 */
#include "ui/qt/control_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

#include "ui/qt/list_view_widget.h"
#include "ui/qt/text_conversion.h"

namespace ui::qt {
namespace {

class EditBinding : public ControlBinding {
 public:
  EditBinding(Control& control, QLineEdit* edit) : ControlBinding(control, edit), m_edit(edit) {
    Mirror();
    // textEdited, not textChanged: only the user's changes are EN_CHANGE
    // here; a text set from code raises its notification in the control.
    connect(edit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_control.UserEditText(ToCp932(text)); });
  }
  void ControlChanged(ControlChange change, int) override {
    if (change == ControlChange::Text) Mirror();
  }

 private:
  void Mirror() {
    const QString text = ToDisplayText(m_control.GetText());
    // Setting the text moves the cursor to the end and drops the selection, so equal text is left
    // alone; otherwise a change reported back while the user types in the middle would throw the
    // cursor out of place.
    if (m_edit->text() == text) return;
    const QSignalBlocker blocker(m_edit);
    m_edit->setText(text);
  }
  QLineEdit* m_edit;
};

class PushButtonBinding : public ControlBinding {
 public:
  PushButtonBinding(Control& control, QPushButton* button) : ControlBinding(control, button), m_button(button) {
    // Enter goes to the focused button or to the dialog's OK handler, never
    // to a default button that Qt would choose (see DialogWindow).
    button->setAutoDefault(false);
    // The low four bits of a Win32 button style hold the button's type and the rest are flags, so
    // they are masked off before comparing.
    button->setDefault((control.Resource().style & 0xF) == BS_DEFPUSHBUTTON);
    Mirror();
    connect(button, &QPushButton::clicked, this, [this] { m_control.UserClick(); });
  }
  void ControlChanged(ControlChange change, int) override {
    if (change == ControlChange::Text) Mirror();
  }

 private:
  void Mirror() { m_button->setText(ToDisplayText(m_control.GetText())); }
  QPushButton* m_button;
};

class CheckBoxBinding : public ControlBinding {
 public:
  CheckBoxBinding(Control& control, QCheckBox* box) : ControlBinding(control, box), m_box(box) {
    Mirror();
    // The QCheckBox has toggled itself when clicked arrives; the control
    // toggles its own state in UserClick, and the box is then set from the
    // control, so the two never drift apart.
    connect(box, &QCheckBox::clicked, this, [this] {
      m_control.UserClick();
      Mirror();
    });
  }
  void ControlChanged(ControlChange change, int) override {
    if (change == ControlChange::Text) Mirror();
  }

 private:
  // Copies caption and check state together, so a Text change refreshes both.
  void Mirror() {
    // The QPointer turns null once Qt destroys the box; there is then nothing to draw on.
    if (!m_box) return;
    const QSignalBlocker blocker(m_box);
    m_box->setText(ToDisplayText(m_control.GetText()));
    const int check = m_control.GetCheck();
    // The third state is allowed only while the control reports 2, so a click on an ordinary box
    // moves between checked and unchecked and never stops at partial.
    m_box->setTristate(check == 2);
    m_box->setCheckState(check == 1 ? Qt::Checked : check == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  }
  QPointer<QCheckBox> m_box;
};

class LabelBinding : public ControlBinding {
 public:
  LabelBinding(Control& control, QLabel* label) : ControlBinding(control, label), m_label(label) {
    // A static text shows its characters as they are.
    label->setTextFormat(Qt::PlainText);
    // QLabel centres its text vertically by default; top alignment keeps the first line in place
    // however many lines the text wraps to.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    Mirror();
  }
  void ControlChanged(ControlChange change, int) override {
    if (change == ControlChange::Text) Mirror();
  }

 private:
  void Mirror() { m_label->setText(ToDisplayText(m_control.GetText())); }
  QLabel* m_label;
};

class ComboBoxBinding : public ControlBinding {
 public:
  ComboBoxBinding(ComboBox& combo, QComboBox* widget)
      : ControlBinding(combo, widget), m_combo(combo), m_field(widget) {
    widget->setEditable(false);
    Mirror();
    // activated, not currentIndexChanged: a selection set from code raises
    // no CBN_SELCHANGE.
    connect(widget, &QComboBox::activated, this, [this](int index) { m_combo.UserSelect(index); });
  }
  void ControlChanged(ControlChange change, int) override {
    if (change == ControlChange::Items) Mirror();
  }

 private:
  void Mirror() {
    const QSignalBlocker blocker(m_field);
    // Items are rebuilt only when the widget's list is not a beginning of the control's. With A, B
    // shown and A, B, C wanted, only C is added; with A, C wanted, the second item differs and the
    // list is cleared and filled anew.
    bool same_items = m_field->count() <= m_combo.GetCount();
    for (int index = 0; same_items && index < m_field->count(); ++index) {
      same_items = m_field->itemText(index) == ToDisplayText(m_combo.Item(index));
    }
    if (!same_items) m_field->clear();
    // An empty QComboBox selects the first item it is given, so the control's own selection has to
    // be set after this loop.
    for (int index = m_field->count(); index < m_combo.GetCount(); ++index) {
      m_field->addItem(ToDisplayText(m_combo.Item(index)));
    }
    // -1 leaves the field empty, as a drop-down list without selection shows.
    m_field->setCurrentIndex(m_combo.GetCurSel());
  }
  ComboBox& m_combo;
  QComboBox* m_field;
};

class ProgressBarBinding : public ControlBinding {
 public:
  ProgressBarBinding(ProgressBar& bar, QProgressBar* widget) : ControlBinding(bar, widget), m_bar(bar), m_widget(widget) {
    // A bar without a percentage on it, as the Win32 control draws it.
    widget->setTextVisible(false);
    Mirror();
  }
  void ControlChanged(ControlChange change, int) override {
    if (change == ControlChange::Progress) Mirror();
  }

 private:
  void Mirror() {
    // The range goes first because QProgressBar ignores a value outside it: moving from 0..10 to
    // 0..50 with position 30, setting the value first would lose it.
    m_widget->setRange(m_bar.Lower(), m_bar.Upper());
    m_widget->setValue(m_bar.GetPos());
  }
  ProgressBar& m_bar;
  QProgressBar* m_widget;
};

}  // namespace

// Registering reports nothing about the state the control already has, so the bindings above call
// Mirror in their own constructors.
ControlBinding::ControlBinding(Control& control, QWidget* widget) : m_control(control), m_widget(widget) {
  control.SetObserver(this);
}

// Calls into the control, so a binding must be destroyed before its control.
ControlBinding::~ControlBinding() { m_control.SetObserver(nullptr); }

// Sets these roles on the widget itself, so a palette handed down by its parent no longer changes
// them. The colours are those of the application palette at the time of the call; other roles stay
// as they were.
void UseSystemColours(QWidget* widget) {
  const QPalette system = QApplication::palette();
  QPalette palette = widget->palette();
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                   QPalette::Button, QPalette::ButtonText}) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      palette.setColor(group, role, system.color(group, role));
    }
  }
  widget->setPalette(palette);
}

// The widget belongs to its Qt parent and the binding to the caller. The casts below rely on
// Kind() matching the control's class, so a new kind needs both its class and a case here; a kind
// without a case gives null.
std::unique_ptr<ControlBinding> CreateControlBinding(Control& control, QWidget* parent) {
  switch (control.Kind()) {
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(parent);
      edit->setFrame((control.Resource().style & WS_BORDER) != 0);
      UseSystemColours(edit);
      return std::make_unique<EditBinding>(control, edit);
    }
    case ControlKind::PushButton: {
      auto* button = new QPushButton(parent);
      UseSystemColours(button);
      return std::make_unique<PushButtonBinding>(control, button);
    }
    // Check boxes, static texts and progress bars do not get the system colours and go on
    // inheriting the parent's palette.
    case ControlKind::CheckBox:
      return std::make_unique<CheckBoxBinding>(control, new QCheckBox(parent));
    case ControlKind::Static:
      return std::make_unique<LabelBinding>(control, new QLabel(parent));
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      UseSystemColours(combo);
      return std::make_unique<ComboBoxBinding>(static_cast<ComboBox&>(control), combo);
    }
    case ControlKind::ListView:
      return CreateListViewBinding(static_cast<ListView&>(control), parent);
    case ControlKind::ProgressBar:
      return std::make_unique<ProgressBarBinding>(static_cast<ProgressBar&>(control), new QProgressBar(parent));
  }
  return nullptr;
}

}  // namespace ui::qt
