// kestrune, the window program: the main window over the Qt backend.
#include <QApplication>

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
  // The main window runs modally inside InitInstance; when it returns the
  // program is over.
  theApp.InitInstance();
  ui::SetBackend(nullptr);
  return 0;
}
