/*
 * Builds a temporary program folder with three small PDFs, makes it the current directory and
 * installs a backend that records what the program asks of the desktop. The main window runs
 * modally inside InitInstance, so a test hands over a script, which a timer calls from within that
 * loop. The backend's records are kept across several runs in one test, while each run gets a new
 * set of widget pointers.
 */
#include "main_window_fixture.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <fstream>

#include "window/rename_app.h"
#include "encoding/cp932.h"
#include "user_input.h"

namespace test {

const std::vector<std::string> MainWindowTest::kPdfNames = {"report.pdf", "見積書_2024.pdf", "請求書.pdf"};

int RecordingQtBackend::ShowMessageBox(const CString& text, const CString& caption, UINT) {
  messages.push_back(encoding::Cp932ToUtf8(caption.view()).text + ": " + encoding::Cp932ToUtf8(text.view()).text);
  // The box's type is not looked at, so without a queued answer even a plain OK box returns IDNO.
  if (answers.empty()) return IDNO;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<std::string> RecordingQtBackend::BrowseForFolder(const CString&, const std::string&) {
  ++folder_requests;
  return std::nullopt;
}

void RecordingQtBackend::OpenWithDesktop(const std::string& native_path, bool) {
  opened_files.push_back(native_path);
}

MainWindowTest::MainWindowTest() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-qt-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X characters, hence the writable string.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  program_dir = pattern;
  pdf_folder = program_dir / "書類";
  std::filesystem::create_directory(pdf_folder);
  for (const std::string& name : kPdfNames) AddPdf(name);
  m_previousDirectory = std::filesystem::current_path();
  std::filesystem::current_path(program_dir);
  // Comes last: if a step above throws, the destructor does not run, and the pointer to this
  // backend would stay installed.
  ui::SetBackend(&backend);
}

MainWindowTest::~MainWindowTest() {
  ui::SetBackend(nullptr);
  // The overloads taking an error code do not throw for file system errors; an exception leaving
  // the destructor would end the test program.
  std::error_code ignored;
  std::filesystem::current_path(m_previousDirectory, ignored);
  std::filesystem::remove_all(program_dir, ignored);
}

void MainWindowTest::WriteSettingsNamingPdfFolder() const {
  std::ofstream file(program_dir / "kestrune.ini", std::ios::binary);
  // Relative to the program folder, the current directory.
  file << "[CONFIG]\r\nTARGET_FOLDER=" << encoding::Sjis(pdf_folder.filename().string()) << "\r\n";
}

void MainWindowTest::AddPdf(const std::string& name) const {
  std::ofstream(pdf_folder / name, std::ios::binary) << "%PDF-1.4\n%%EOF\n";
}

void MainWindowTest::RunMainWindow(const std::function<void(MainWindow&)>& script) {
  // A real timer, not a posted call: the script then runs from the modal
  // loop after the posted work of the window's start (the list's first
  // synchronisation) is done.
  QTimer::singleShot(10, [&] {
    auto* dialog = static_cast<CRenameDlg*>(theApp.m_pMainWnd);
    ASSERT_NE(dialog, nullptr);
    auto* window = qobject_cast<QDialog*>(backend.WindowOf(*dialog));
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    MainWindow main_window{*dialog, window, window->findChild<QLineEdit*>(),
                           window->findChild<ui::qt::ListTable*>()};
    if (main_window.folder_edit && main_window.list) {
      script(main_window);
    } else {
      ADD_FAILURE() << "the main window lacks the folder edit or the list";
    }
    // Runs even when the widgets were not found; without it the modal loop would go on and
    // InitInstance would not return.
    if (!dialog->IsModalEnded()) dialog->EndDialog(IDCANCEL);
  });
  theApp.InitInstance();
}

}  // namespace test
