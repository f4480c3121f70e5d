// The progress window over the real widgets: a generation over 120 documents
// opens it, shows its count, and stops at キャンセル, which gives the main
// window the activation back; an Esc meant for the main window during the
// work is dropped, not delivered afterwards.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "window/long_commands/command_clock.h"
#include "encoding/cp932.h"
#include "main_window_fixture.h"
#include "res/resource.h"
#include "user_input.h"

namespace test {
namespace {

using namespace std::chrono_literals;

constexpr int kTextDocuments = 120;

std::string DocumentName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "doc_%03d.pdf", number);
  return name;
}

// A text layer of the first device row holding 御中 (CP932 hex) and a line
// break after it.
void WriteTextDocument(const std::filesystem::path& path) {
  std::ofstream(path, std::ios::binary)
      << "%PDF-1.4\n1 0 obj\n<< /Length 40 >>\nstream\nBT\n<8CE49286> Tj\n0 Tc\nET\nendstream\nendobj\n%%EOF\n";
}

QDialog* ProgressWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog && dialog->isVisible() && dialog->windowTitle() == QStringLiteral("処理中")) return dialog;
  }
  return nullptr;
}

struct SeenProgress {
  QString line;
  int value = -1;
  int maximum = -1;
  bool modal = false;
};

TEST_F(MainWindowTest, TheProgressWindowShowsTheCountCancelsAndDropsInputForTheMainWindow) {
  for (int number = 0; number < kTextDocuments; ++number) WriteTextDocument(pdf_folder / DocumentName(number));
  std::ofstream(program_dir / "kestrune.csv", std::ios::binary) << encoding::Sjis("御中,済%F\r\n");
  WriteSettingsNamingPdfFolder();
  const int rows = kTextDocuments + static_cast<int>(kPdfNames.size());
  // Every look at the clock finds the command 100 ms further on.
  auto readings = std::make_shared<int>(0);
  app::SetCommandTimeSource([readings] { return app::CommandClock::time_point{} + 100ms * (*readings)++; });

  RunMainWindow([&](MainWindow& main) {
    main.dialog.m_renameList.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    SeenProgress seen;
    // Runs whenever the command lets the windows handle their events.
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      QDialog* progress = ProgressWindow();
      if (!progress) return;
      watcher.stop();
      seen.line = progress->findChild<QLabel*>()->text();
      seen.value = progress->findChild<QProgressBar*>()->value();
      seen.maximum = progress->findChild<QProgressBar*>()->maximum();
      seen.modal = QApplication::activeModalWidget() == progress;
      // A picture of it, for the build's artifacts.
      const std::filesystem::path artifacts = KESTRUNE_ARTIFACT_DIR;
      std::filesystem::create_directories(artifacts);
      EXPECT_TRUE(progress->grab().save(QString::fromStdString((artifacts / "progress-window.png").string())));
      QCoreApplication::postEvent(main.list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      QCoreApplication::postEvent(main.list, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
      QPushButton* cancel = progress->findChild<QPushButton*>();
      ASSERT_EQ(cancel->text(), QStringLiteral("キャンセル"));
      Click(cancel, cancel->rect().center());
    });
    watcher.start();
    main.dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
    ProcessEventsFor(50);

    ASSERT_GT(seen.value, 0) << "no progress window while the generation ran";
    EXPECT_EQ(seen.line, QStringLiteral("名称を生成しています (%1 / %2)").arg(seen.value).arg(rows));
    EXPECT_EQ(seen.maximum, rows);
    EXPECT_TRUE(seen.modal) << "the main window takes input while the progress window is open";
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), main.window) << "the main window does not get the activation back";
    EXPECT_FALSE(main.dialog.IsModalEnded()) << "the Esc pressed during the work closed the main window";
    for (int row = 0; row < kTextDocuments; ++row) {
      const std::string name = DocumentName(row);
      const std::string expected = row < seen.value ? "済" + name.substr(0, name.size() - 4) : name;
      ASSERT_EQ(encoding::Cp932ToUtf8(main.dialog.m_renameList.GetItemText(row, 0).view()).text, expected)
          << "row " << row;
    }
  });
  app::SetCommandTimeSource(nullptr);
  EXPECT_TRUE(backend.messages.empty());
}

}  // namespace
}  // namespace test
