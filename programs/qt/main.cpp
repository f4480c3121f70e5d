// kestrune, the window program: the main window over the Qt backend.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "window/rename_app.h"
#include "window/desktop/start_options.h"
#include "ui/qt/japanese_font.h"
#include "ui/qt/japanese_translations.h"
#include "ui/qt/qt_backend.h"

namespace {

// --help and --version are answered before Qt starts, so that they need no
// display (the manual page is made from --help at build time).
bool AnswersWithoutWindow(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      std::fputs(app::StartUsageText().c_str(), stdout);
      return true;
    }
    if (argument == "--version") {
      std::fputs(app::StartVersionText().c_str(), stdout);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersWithoutWindow(argc, argv)) return 0;
  QApplication application(argc, argv);
  // Qt has taken its own options (-platform, ...) out of argv; the rest are
  // kestrune's, as the file system's bytes.
  const app::ParsedStart start = app::ParseStartArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (start.outcome == app::StartOutcome::kUsageError) {
    std::fprintf(stderr, "kestrune: %s\n%s", start.error.c_str(), app::StartUsageText().c_str());
    return 2;
  }
  app::SetStartOptions(start.options);
  ui::qt::UseJapaneseFont();
  ui::qt::UseJapaneseTranslations();
  ui::qt::QtBackend backend;
  ui::SetBackend(&backend);
  int code = 0;
  // The main window runs modally inside InitInstance; when it returns the
  // program is over. A failure nothing else caught (no memory for a list of
  // names, say) is told in a box, as the Windows program does, rather than
  // ending the program without a word.
  try {
    theApp.InitInstance();
  } catch (const std::exception& failure) {
    QMessageBox::critical(nullptr, QStringLiteral("kestrune"), QString::fromLocal8Bit(failure.what()));
    code = 1;
  }
  ui::SetBackend(nullptr);
  return code;
}
