// The Qt tests run real widgets, so they need a QApplication; without a
// display they use the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/qt/japanese_font.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ui::qt::UseJapaneseFont();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
