// The window's name generation and renaming in the real Qt window (offscreen
// when QT_QPA_PLATFORM=offscreen): the main window started in the current
// directory (its kestrune.ini and kestrune.csv) with FOLDER typed as target
// folder, then button 1004 and button 1005 pressed, both questions answered
// Yes. Prints on stderr the time from the press on 1004 to the last file
// renamed (the list refreshed), and the messages shown. For timing against
// kestrune-cli rename (bench/window_benchmark.sh).
//
//   qt_window_rename FOLDER
#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

#include "window/main_dialog/rename_dlg.h"
#include "res/resource.h"
#include "ui/qt/qt_backend.h"

namespace {

// Message boxes answered Yes at once, so that no person is needed; counted.
class AnsweringBackend : public ui::qt::QtBackend {
 public:
  int ShowMessageBox(const CString&, const CString&, UINT type) override {
    ++messages;
    return type == MB_YESNO ? IDYES : IDOK;
  }
  int messages = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qt_window_rename FOLDER\n");
    return 2;
  }
  QApplication application(argc, argv);
  AnsweringBackend backend;
  ui::SetBackend(&backend);
  CRenameDlg dialog;
  QTimer::singleShot(0, [&] {
    dialog.GetDlgItem(IDC_TARGET_FOLDER)->UserEditText(argv[1]);
    const auto pressed = std::chrono::steady_clock::now();
    dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
    dialog.GetDlgItem(IDC_EXECUTE_RENAME)->UserClick();
    const auto renamed = std::chrono::steady_clock::now();
    std::fprintf(stderr, "qt_window_rename: %.1f ms from 1004 to the last file renamed\n",
                 std::chrono::duration<double, std::milli>(renamed - pressed).count());
    dialog.SendCommand(IDCANCEL, BN_CLICKED);
  });
  dialog.DoModal();
  ui::SetBackend(nullptr);
  std::fprintf(stderr, "qt_window_rename: %d messages\n", backend.messages);
  return backend.messages == 2 ? 0 : 1;
}
