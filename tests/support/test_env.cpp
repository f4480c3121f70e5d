/*
 * Gives tests a folder that lasts as long as its TempDir, files read and written byte for byte,
 * and a fixture for the main window. DialogTest installs its headless backend and makes its
 * program folder the current directory, then undoes both in its destructor. Both are members, so
 * they exist before the constructor's body runs and outlast the destructor's.
 */
#include "tests/support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "encoding/cp932.h"
#include "tests/support/paths.h"

namespace test {

using test_support::FsPath;

TempDir::TempDir() : m_path(test_support::MakeUniqueFolder("kestrune-test-")) {}

TempDir::~TempDir() {
  std::error_code ignored;
  const std::filesystem::path path = FsPath(m_path);
  // Read-only folders made by a test must not keep their content.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored)) {
    // The iterator enters a folder only on its next step, so the rights given here come in time
    // for it to be read.
    if (entry.is_directory(ignored)) std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
  }
  std::filesystem::remove_all(path, ignored);
}

void TempDir::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(FsPath(Join(name)), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string TempDir::ReadFile(const std::string& name) const { return ReadFileBytes(Join(name)); }

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(FsPath(Join(name))); }

void TempDir::MakeFolder(const std::string& name) const { std::filesystem::create_directories(FsPath(Join(name))); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void ChangeKeepingSizeAndTime(const std::string& path) {
  // Read before the write below, which would set a new time.
  const std::filesystem::file_time_type changed = std::filesystem::last_write_time(FsPath(path));
  std::string bytes = ReadFileBytes(path);
  // Guards the index below against an empty file. The assertion leaves only this function; the
  // calling test goes on.
  ASSERT_FALSE(bytes.empty()) << path;
  bytes[bytes.size() / 2] ^= 0x01;
  // Opened for reading as well, so the file is overwritten in place and not cut first. The unnamed
  // stream closes at the end of the statement, before the time is put back.
  std::ofstream(FsPath(path), std::ios::binary | std::ios::in | std::ios::out) << bytes;
  std::filesystem::last_write_time(FsPath(path), changed);
}

DialogTest::DialogTest() {
  ui::SetBackend(&backend);
  m_previousDirectory = test_support::Utf8Path(std::filesystem::current_path());
  std::filesystem::current_path(FsPath(program_dir.Path()));
}

DialogTest::~DialogTest() {
  std::error_code ignored;
  // Must come before `program_dir` is removed, as Windows does not delete a folder that is the
  // current directory.
  std::filesystem::current_path(FsPath(m_previousDirectory), ignored);
  ui::SetBackend(nullptr);
}

void DialogTest::RunMainWindow(const std::function<void(CRenameDlg&)>& body) {
  CRenameDlg dialog;
  // Queued before DoModal is entered; `dialog` and `body` are held by reference and stay alive
  // until DoModal has returned.
  backend.QueueModal([&](CDialog&) {
    body(dialog);
    // Ended as Esc ends it once any question about proposed names is
    // answered: the tests of that question press Esc themselves.
    if (!dialog.IsModalEnded()) dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
}

std::vector<std::string> DialogTest::MessageLines() const {
  std::vector<std::string> lines;
  for (const auto& message : backend.Messages()) {
    lines.push_back(encoding::Cp932ToUtf8(message.caption.view()).text + ": " +
                    encoding::Cp932ToUtf8(message.text.view()).text);
  }
  return lines;
}

}  // namespace test
