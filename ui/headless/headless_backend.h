// The headless backend: dialogs without a display, for tests.
//
// Modal dialogs run a script that the test queued (the script plays the user
// and ends the dialog); message boxes are recorded and answered from a queue;
// the folder picker, the desktop opener, the Ctrl key and the cursor are set
// by the test. Modeless windows (the progress window) are recorded as they
// show their texts and progress, and a test can have one of their buttons
// pressed when the progress reaches a given step. Lists lay their rows out at fixed sizes so that hit tests can
// be computed: a header of kHeaderHeight pixels, then rows of kRowHeight.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/dialog.h"

namespace ui::headless {

struct RecordedMessage {
  CString text;     // CP932
  CString caption;  // CP932
  UINT type;
  int answer;
};

// What a modeless window showed: once when it opened, then after every
// change of its static texts or progress bars while it was open.
struct ModelessView {
  int template_id;
  std::vector<std::string> texts;  // CP932: its static controls, in template order
  int position;                    // its progress bar's position, -1 without one
  int upper;                       // the upper end of that bar's range, -1 without one
};

struct OpenedFile {
  std::string native_path;
  bool owned_by_main_window;
};

// Thrown by ExitProcess, so a test sees the exit code instead of its process
// ending.
struct ProcessExit {
  int code;
};

inline constexpr int kHeaderHeight = 20;
inline constexpr int kRowHeight = 16;

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // The next DoModal runs this script; it must end the dialog.
  void QueueModal(std::function<void(CDialog&)> script);
  // The answer of the next Yes/No message box (IDYES or IDNO). OK boxes need
  // no answer.
  void QueueAnswer(int answer);
  // What the next folder browser returns (nothing: cancelled).
  void QueueFolder(std::optional<std::string> native_path);
  void SetControlDown(bool down) { m_controlDown = down; }
  void SetCursorPosition(POINT screen) { m_cursor = screen; }
  // Presses the button `button_id` of the open modeless window, once, as
  // soon as its progress bar shows `position` or more: the user's click
  // that the next look at the window would deliver.
  void PressWhenProgressReaches(int position, int button_id);
  // The user drags the window's frame to this client size (in the headless
  // backend one pixel is one dialog unit of the template): clamped to the
  // template's size, then WM_SIZE, as the desktop's backends report it.
  static void UserResize(CDialog& dialog, SIZE size);
  // The screen position of a point inside a list cell, for double clicks.
  static POINT CellPosition(const ListView& list, int row, int column);

  const std::vector<RecordedMessage>& Messages() const { return m_messages; }
  const std::vector<OpenedFile>& OpenedFiles() const { return m_opened; }
  const std::vector<ModelessView>& ModelessViews() const { return m_modelessViews; }
  int OpenModelessWindows() const { return m_openModeless; }
  // For each ProcessPendingEvents: the template id of the window that took
  // input, 0 for none.
  const std::vector<int>& EventPumps() const { return m_eventPumps; }
  // The folder each folder browser was opened at (empty: the default).
  const std::vector<std::string>& FolderBrowserStarts() const { return m_folderStarts; }
  void ClearRecords();
  // The row of a list whose label is being edited in place (-1 for none) and
  // the last row scrolled into view.
  int EditingRow(const ListView& list) const;
  int VisibleRow(const ListView& list) const;

  std::unique_ptr<DialogPeer> CreateDialogPeer(CDialog& dialog) override;
  int ShowMessageBox(const CString& text, const CString& caption, UINT type) override;
  std::optional<std::string> BrowseForFolder(const CString& title, const std::string& initial_folder) override;
  void OpenWithDesktop(const std::string& native_path, bool owned_by_main_window) override;
  bool IsControlDown() override { return m_controlDown; }
  POINT CursorPosition() override { return m_cursor; }
  void ProcessPendingEvents(const CDialog* accepting, std::chrono::milliseconds budget) override;
  [[noreturn]] void ExitProcess(int code) override;

  // Used by the peers.
  std::function<void(CDialog&)> TakeModalScript();
  struct ListState {
    const ListView* list = nullptr;
    int editing_row = -1;
    int visible_row = -1;
  };
  ListState& StateOf(const ListView& list);
  void Forget(const ListView& list);
  // A modeless window opened, changed what it shows, or went.
  void ModelessShown(CDialog& dialog);
  void ModelessChanged(CDialog& dialog);
  void ModelessClosed() { --m_openModeless; }

 private:
  std::deque<std::function<void(CDialog&)>> m_modalScripts;
  std::deque<int> m_answers;
  std::deque<std::optional<std::string>> m_folders;
  std::vector<std::string> m_folderStarts;
  std::vector<RecordedMessage> m_messages;
  std::vector<OpenedFile> m_opened;
  std::vector<ListState> m_lists;
  std::vector<ModelessView> m_modelessViews;
  std::vector<int> m_eventPumps;
  int m_openModeless = 0;
  struct ScriptedPress {
    int position;
    int button_id;
  };
  std::optional<ScriptedPress> m_press;
  bool m_controlDown = false;
  POINT m_cursor;
};

}  // namespace ui::headless
