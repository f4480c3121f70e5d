// Runs kestrune's main window over the real Qt backend (offscreen), from a
// temporary program folder that holds a folder of PDF files.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window/main_dialog/rename_dlg.h"
#include "ui/qt/list_view_widget.h"
#include "ui/qt/qt_backend.h"

namespace test {

// The Qt backend with the desktop's own dialogs and opener replaced, so a
// test never waits for a person: opened files and folder requests are
// recorded, message boxes recorded and answered from `answers`, then with
// No.
class RecordingQtBackend : public ui::qt::QtBackend {
 public:
  int ShowMessageBox(const CString& text, const CString& caption, UINT type) override;
  std::optional<std::string> BrowseForFolder(const CString& title, const std::string& initial_folder) override;
  void OpenWithDesktop(const std::string& native_path, bool owned_by_main_window) override;

  std::vector<std::string> messages;      // UTF-8 "caption: text"
  std::deque<int> answers;                // the next boxes' answers, before No
  std::vector<std::string> opened_files;  // native paths
  int folder_requests = 0;
};

// The widgets of a running main window.
struct MainWindow {
  CRenameDlg& dialog;
  QDialog* window;
  QLineEdit* folder_edit;
  ui::qt::ListTable* list;
};

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest();
  ~MainWindowTest() override;

  // kestrune.ini naming the PDF folder as target folder, by a relative path.
  void WriteSettingsNamingPdfFolder() const;
  void AddPdf(const std::string& name) const;

  // Runs the program's main window through theApp.InitInstance; `script`
  // plays the user once the window's modal loop runs. The window is ended
  // with IDCANCEL afterwards if the script left it open.
  void RunMainWindow(const std::function<void(MainWindow&)>& script);

  RecordingQtBackend backend;
  std::filesystem::path program_dir;  // the current directory while the test runs
  std::filesystem::path pdf_folder;   // holds kPdfNames
  static const std::vector<std::string> kPdfNames;  // UTF-8, in name order

 private:
  std::filesystem::path m_previousDirectory;
};

}  // namespace test
