// Helpers shared by the tests: a temporary folder, and a fixture that runs
// the main window over the headless backend with the temporary folder as
// program directory.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "window/main_dialog/rename_dlg.h"
#include "ui/headless/headless_backend.h"

namespace test {

// A fresh folder under the system's temporary folder, removed with all its
// content at the end of the test.
class TempDir {
 public:
#ifdef _WIN32
  static constexpr char kSeparator = '\\';
#else
  static constexpr char kSeparator = '/';
#endif

  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_path; }
  // The folder, the native separator and the name (whose own separators
  // may be '/' on both platforms).
  std::string Join(const std::string& name) const { return m_path + kSeparator + name; }
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void MakeFolder(const std::string& name) const;

 private:
  std::string m_path;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Flips one bit in the middle of the file and gives it back its time of
// change: changed where neither its size nor its time tell.
void ChangeKeepingSizeAndTime(const std::string& path);

// The headless backend in place and the current directory in a temporary
// program folder (the main window's m_programDir is taken from it when it
// initialises); each main window starts as at a fresh start.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest();
  ~DialogTest() override;

  // Runs the main window: `body` plays the user, then the window is ended
  // (which writes the settings file), as Esc ends it once a question about
  // proposed names has been answered はい.
  void RunMainWindow(const std::function<void(CRenameDlg&)>& body);

  // The messages shown so far, as UTF-8 "caption: text" lines.
  std::vector<std::string> MessageLines() const;

  ui::headless::HeadlessBackend backend;
  TempDir program_dir;

 private:
  std::string m_previousDirectory;
};

}  // namespace test
