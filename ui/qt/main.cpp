// kestrune, the window program: the main window over the Qt backend.
#include <QApplication>
#include <QMessageBox>

#include <exception>

#include "app/rename_app.h"
#include "ui/qt/japanese_font.h"
#include "ui/qt/japanese_translations.h"
#include "ui/qt/qt_backend.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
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
