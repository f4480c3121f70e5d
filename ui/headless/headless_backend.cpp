/*
 * Keeps in plain records and queues what a window system would hold on screen. CreateDialogPeer
 * gives a dialog its peer, which makes a list peer for each list view and, once shown modeless, a
 * watch for each static text and progress bar. List peers write to ListState entries found by the
 * list's address; watches turn control changes into ModelessView snapshots, and a snapshot can set
 * off the one scripted button press. Modal scripts and Yes/No answers must be queued before the
 * call that takes them, since an empty queue throws std::logic_error.
 */
#include "ui/headless/headless_backend.h"

#include <algorithm>
#include <stdexcept>

#include "ui/layout.h"

namespace ui::headless {
namespace {

// Lists are placed at this screen position, so that screen and client
// coordinates differ as they do on a desktop.
constexpr POINT kListOrigin{100, 200};

// Holds no row state itself: requests go to the backend's ListState for this list. The destructor
// drops that entry, so a later list at the same address starts again at -1.
class HeadlessListPeer : public ListViewPeer {
 public:
  HeadlessListPeer(HeadlessBackend& backend, ListView& list) : m_backend(backend), m_list(list) {
    list.SetPeer(this);
  }
  ~HeadlessListPeer() override {
    m_list.SetPeer(nullptr);
    m_backend.Forget(m_list);
  }

  void BeginLabelEdit(int row) override { m_backend.StateOf(m_list).editing_row = row; }
  void EnsureVisible(int row) override { m_backend.StateOf(m_list).visible_row = row; }
  POINT ScreenToClient(POINT screen) override {
    return POINT{screen.x - kListOrigin.x, screen.y - kListOrigin.y};
  }
  // Leaves info untouched on a miss, so a caller recognises one only by what it set beforehand.
  // With client point (50, 40) and a first column 60 wide, the row is (40 - 20) / 16 = 1 and the
  // column 0.
  void SubItemHitTest(LVHITTESTINFO& info) override {
    // Must come before the division, which rounds towards zero: y = 10 would give -10 / 16 = 0 and
    // pass for row 0.
    if (info.pt.y < kHeaderHeight || info.pt.x < 0) return;
    const long row = (info.pt.y - kHeaderHeight) / kRowHeight;
    if (row >= m_list.GetItemCount()) return;
    long left = 0;
    for (int column = 0; column < m_list.ColumnCount(); ++column) {
      const long right = left + m_list.Column(column).width;
      // The right edge is exclusive: with widths 60 and 40, x = 60 is in column 1 and x = 100 hits
      // nothing.
      if (info.pt.x < right) {
        info.iItem = static_cast<int>(row);
        info.iSubItem = column;
        info.flags = LVHT_ONITEMLABEL;
        return;
      }
      left = right;
    }
  }

 private:
  HeadlessBackend& m_backend;
  ListView& m_list;
};

// Reports the changes of a modeless window's texts and progress bars.
class ModelessWatch : public ControlObserver {
 public:
  ModelessWatch(HeadlessBackend& backend, Control& control) : m_backend(backend), m_control(control) {
    control.SetObserver(this);
  }
  ~ModelessWatch() override { m_control.SetObserver(nullptr); }
  void ControlChanged(ControlChange change, int) override {
    if (change == ControlChange::Text || change == ControlChange::Progress) m_backend.ModelessChanged(m_control.Owner());
  }

 private:
  HeadlessBackend& m_backend;
  Control& m_control;
};

class HeadlessDialogPeer : public DialogPeer {
 public:
  // The list peers are made from dialog.Controls(), so the controls must exist before the peer
  // does.
  HeadlessDialogPeer(HeadlessBackend& backend, CDialog& dialog)
      : m_backend(backend), m_dialog(dialog), m_size{dialog.Template().width, dialog.Template().height} {
    for (const auto& control : dialog.Controls()) {
      if (auto* list = dynamic_cast<ListView*>(control.get())) {
        m_lists.push_back(std::make_unique<HeadlessListPeer>(backend, *list));
      }
    }
  }
  // Watches and list peers call into the controls as they are destroyed, so the peer has to go
  // first. CDialog declares m_peer after m_controls, which gives that order.
  ~HeadlessDialogPeer() override {
    m_watches.clear();
    if (m_modeless) m_backend.ModelessClosed();
  }

  void RunModalLoop() override {
    // OnInitDialog may already have ended the dialog; the queued script then stays for the next
    // modal dialog.
    if (m_dialog.IsModalEnded()) return;
    std::function<void(CDialog&)> script = m_backend.TakeModalScript();
    script(m_dialog);
    if (!m_dialog.IsModalEnded()) throw std::logic_error("the modal script did not end its dialog");
  }
  // Nothing to stop: the script is the loop, and RunModalLoop goes on when it returns.
  void EndModalLoop() override {}
  void ShowModeless() override {
    // Tells the destructor to lower the open window count, which ModelessShown raises below.
    m_modeless = true;
    for (const auto& control : m_dialog.Controls()) {
      if (control->Kind() == ControlKind::Static || control->Kind() == ControlKind::ProgressBar) {
        m_watches.push_back(std::make_unique<ModelessWatch>(m_backend, *control));
      }
    }
    m_backend.ModelessShown(m_dialog);
  }
  void FocusFirstTabStop() override {}
  void SetIcon(HICON, BOOL) override {}
  bool IsIconic() const override { return false; }
  SIZE ClientSize() const override { return m_size; }
  // Each axis is held to the template's size separately: with a 200 x 100 template, a request for
  // 150 x 300 gives 200 x 300.
  void SetClientSize(SIZE size) override {
    if (!IsResizable(m_dialog.Template())) return;
    m_size = SIZE{std::max<long>(size.cx, m_dialog.Template().width), std::max<long>(size.cy, m_dialog.Template().height)};
  }

 private:
  HeadlessBackend& m_backend;
  CDialog& m_dialog;
  std::vector<std::unique_ptr<HeadlessListPeer>> m_lists;
  std::vector<std::unique_ptr<ModelessWatch>> m_watches;
  bool m_modeless = false;
  SIZE m_size;
};

ModelessView ViewOf(const CDialog& dialog) {
  ModelessView view{dialog.TemplateId(), {}, -1, -1};
  for (const auto& control : dialog.Controls()) {
    if (control->Kind() == ControlKind::Static) view.texts.push_back(control->GetText().str());
    // Once a bar has given a position other than -1, later bars are ignored.
    if (const auto* bar = dynamic_cast<const ProgressBar*>(control.get()); bar && view.position == -1) {
      view.position = bar->GetPos();
      view.upper = bar->Upper();
    }
  }
  return view;
}

}  // namespace

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::QueueModal(std::function<void(CDialog&)> script) {
  m_modalScripts.push_back(std::move(script));
}

void HeadlessBackend::QueueAnswer(int answer) { m_answers.push_back(answer); }

void HeadlessBackend::PressWhenProgressReaches(int position, int button_id) {
  m_press = ScriptedPress{position, button_id};
}

void HeadlessBackend::ModelessShown(CDialog& dialog) {
  ++m_openModeless;
  ModelessChanged(dialog);
}

// The view is recorded before the press is considered, so the last view before a click shows the
// progress that caused it. A window without a bar has position -1 and never reaches a press
// position of 0 or more.
void HeadlessBackend::ModelessChanged(CDialog& dialog) {
  const ModelessView view = ViewOf(dialog);
  m_modelessViews.push_back(view);
  if (!m_press || view.position < m_press->position) return;
  Control* button = dialog.GetDlgItem(m_press->button_id);
  // Cleared before the click because the button's handler may change a text and re-enter through a
  // watch, which would press again. The press is spent even when the dialog has no such button.
  m_press.reset();
  if (button) button->UserClick();
}

void HeadlessBackend::ProcessPendingEvents(const CDialog* accepting, std::chrono::milliseconds) {
  m_eventPumps.push_back(accepting ? accepting->TemplateId() : 0);
}

void HeadlessBackend::QueueFolder(std::optional<std::string> native_path) {
  m_folders.push_back(std::move(native_path));
}

void HeadlessBackend::UserResize(CDialog& dialog, SIZE size) {
  if (!dialog.Peer() || !IsResizable(dialog.Template())) return;
  // The peer takes the new size first, so a WM_SIZE handler that asks for the client size gets it.
  dialog.Peer()->SetClientSize(size);
  dialog.SendWindowMessage(WM_SIZE);
}

// The inverse of SubItemHitTest, in screen coordinates. For row 1, column 1 after a column 60
// wide, it gives x = 100 + 2 + 60 = 162 and y = 200 + 20 + 16 + 8 = 244. The inset of 2 lands in
// the cell only if the column is at least 3 wide.
POINT HeadlessBackend::CellPosition(const ListView& list, int row, int column) {
  long x = 2;
  for (int before = 0; before < column && before < list.ColumnCount(); ++before) x += list.Column(before).width;
  return POINT{kListOrigin.x + x, kListOrigin.y + kHeaderHeight + row * kRowHeight + kRowHeight / 2};
}

// Empties only the message box and opened file records; queues, modeless views, event pumps and
// folder starts remain.
void HeadlessBackend::ClearRecords() {
  m_messages.clear();
  m_opened.clear();
}

int HeadlessBackend::EditingRow(const ListView& list) const {
  for (const ListState& state : m_lists) {
    if (state.list == &list) return state.editing_row;
  }
  return -1;
}

int HeadlessBackend::VisibleRow(const ListView& list) const {
  for (const ListState& state : m_lists) {
    if (state.list == &list) return state.visible_row;
  }
  return -1;
}

// The reference points into m_lists, so use it at once: adding or forgetting another list can
// invalidate it.
HeadlessBackend::ListState& HeadlessBackend::StateOf(const ListView& list) {
  for (ListState& state : m_lists) {
    if (state.list == &list) return state;
  }
  m_lists.push_back(ListState{&list});
  return m_lists.back();
}

void HeadlessBackend::Forget(const ListView& list) {
  std::erase_if(m_lists, [&](const ListState& state) { return state.list == &list; });
}

std::unique_ptr<DialogPeer> HeadlessBackend::CreateDialogPeer(CDialog& dialog) {
  return std::make_unique<HeadlessDialogPeer>(*this, dialog);
}

int HeadlessBackend::ShowMessageBox(const CString& text, const CString& caption, UINT type) {
  int answer = IDOK;
  if (type == MB_YESNO) {
    if (m_answers.empty()) throw std::logic_error("a Yes/No message box was shown without a queued answer");
    answer = m_answers.front();
    m_answers.pop_front();
  }
  m_messages.push_back(RecordedMessage{text, caption, type, answer});
  return answer;
}

std::optional<std::string> HeadlessBackend::BrowseForFolder(const CString&, const std::string& initial_folder) {
  m_folderStarts.push_back(initial_folder);
  // An empty queue counts as a cancelled browser here, whereas modal scripts and Yes/No answers
  // throw.
  if (m_folders.empty()) return std::nullopt;
  std::optional<std::string> folder = m_folders.front();
  m_folders.pop_front();
  return folder;
}

void HeadlessBackend::OpenWithDesktop(const std::string& native_path, bool owned_by_main_window) {
  m_opened.push_back(OpenedFile{native_path, owned_by_main_window});
}

void HeadlessBackend::ExitProcess(int code) { throw ProcessExit{code}; }

std::function<void(CDialog&)> HeadlessBackend::TakeModalScript() {
  if (m_modalScripts.empty()) throw std::logic_error("a modal dialog was run without a queued script");
  std::function<void(CDialog&)> script = std::move(m_modalScripts.front());
  // Removed before it runs, so a script that opens another modal dialog gets the next one in the
  // queue.
  m_modalScripts.pop_front();
  return script;
}

}  // namespace ui::headless
