// The window's name generation and renaming without a display: the main
// window over the headless backend, as the dialog tests run it, started in
// the current directory (its kestrune.ini and kestrune.csv) with FOLDER typed
// as target folder. Both questions are answered Yes, so every document is
// named and renamed; the messages shown are counted on stderr. For timing the
// whole process against kestrune-cli rename (bench/window_benchmark.sh).
//
//   window_rename FOLDER
#include <cstdio>

#include "window/main_dialog/rename_dlg.h"
#include "res/resource.h"
#include "ui/headless/headless_backend.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_rename FOLDER\n");
    return 2;
  }
  ui::headless::HeadlessBackend backend;
  ui::SetBackend(&backend);
  CRenameDlg dialog;
  backend.QueueAnswer(IDYES);
  backend.QueueAnswer(IDYES);
  backend.QueueModal([&](CDialog&) {
    dialog.GetDlgItem(IDC_TARGET_FOLDER)->UserEditText(argv[1]);
    dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
    dialog.GetDlgItem(IDC_EXECUTE_RENAME)->UserClick();
    dialog.SendCommand(IDCANCEL, BN_CLICKED);
  });
  dialog.DoModal();
  ui::SetBackend(nullptr);
  // The two questions are expected; anything more is a document's or a
  // renaming's message.
  std::fprintf(stderr, "window_rename: %zu messages\n", backend.Messages().size());
  return backend.Messages().size() == 2 ? 0 : 1;
}
