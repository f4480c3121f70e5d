// The main window over the real widgets: layout and texts of dialog 102, and
// the wiring of the user's actions to the dialog's handlers.
#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "encoding/cp932.h"
#include "main_window_fixture.h"
#include "res/resource.h"
#include "ui/app.h"
#include "ui/qt/dialog_units.h"
#include "ui/qt/japanese_translations.h"
#include "ui/qt/text_conversion.h"
#include "user_input.h"
#include "window/desktop/start_options.h"

namespace test {
namespace {

using ui::qt::ListTable;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Asks the list control behind the widget, not the Qt model, and converts its code page 932 text
// to UTF-8 so that it compares with the literals here.
std::string Cell(const ListTable& list, int row, int column) {
  return encoding::Cp932ToUtf8(list.ListControl().ItemText(row, column).view()).text;
}

// The centre of a cell in the list's viewport.
QPoint CellCentre(ListTable& list, int row, int column) {
  // visualRect follows the scroll position, so a row scrolled out of view gives a point outside
  // the viewport, where a click would miss it.
  return list.visualRect(list.model()->index(row, column)).center();
}

std::vector<int> SelectedRows(const ListTable& list) {
  std::vector<int> rows;
  // GetNextItem looks after the given row, so -1 starts before the first one; -1 is also the
  // answer when no row is left. With rows 0 and 2 selected the calls give 0, 2 and -1, so the
  // result is in ascending order.
  for (int row = list.ListControl().GetNextItem(-1, LVNI_SELECTED); row != -1;
       row = list.ListControl().GetNextItem(row, LVNI_SELECTED)) {
    rows.push_back(row);
  }
  return rows;
}

std::vector<int> RowsSelectedInView(ListTable& list) {
  std::vector<int> rows;
  // The same question put to Qt's selection model. Comparing it with SelectedRows shows whether
  // the view and the control agree; the sort is needed because selectedRows promises no order.
  for (const QModelIndex& index : list.selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the \r\n line ends and the code page 932 bytes as they are. A file that
  // cannot be opened reads as an empty string.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

TEST_F(MainWindowTest, ShowsEveryControlTextAndMenuCommandOfTheMainDialog) {
  // Must come before RunMainWindow, as the window takes its target folder from the settings when
  // it starts.
  WriteSettingsNamingPdfFolder();
  RunMainWindow([&](MainWindow& main) {
    QDialog* window = main.window;
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ケストルーン for VELMOR ST/TX/PL series - Ver1.50"));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);

    // Every text of the template is on a widget of its kind.
    QStringList texts;
    // Check boxes are collected here too, since QCheckBox derives from QAbstractButton.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) texts << button->text();
    for (QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
    for (const ui::ControlTemplate& control : main.dialog.Template().controls) {
      if (control.kind == ui::ControlKind::PushButton || control.kind == ui::ControlKind::CheckBox ||
          control.kind == ui::ControlKind::Static) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(control.text))) << control.text;
      }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
      // The cast gives null for a check box, so only push buttons are tested. A default button
      // would be pressed by Enter in the folder edit.
      if (auto* push = qobject_cast<QPushButton*>(button)) {
        EXPECT_FALSE(push->isDefault()) << "no default button";
      }
    }

    auto* menu_bar = window->findChild<QMenuBar*>();
    ASSERT_NE(menu_bar, nullptr);
    QStringList commands;
    for (QAction* action : menu_bar->actions()) {
      commands << action->text();
      EXPECT_EQ(action->menu(), nullptr) << "commands stand directly on the bar";
      // Each is on the bar at the window's first size, none behind its
      // extension button.
      const QRect place = menu_bar->actionGeometry(action);
      EXPECT_TRUE(place.isValid() && menu_bar->rect().contains(place))
          << action->text().toStdString() << " at " << place.x() << "+" << place.width() << " of "
          << menu_bar->width();
    }
    // The order counts as well: TheMenuCommandsReachTheirHandlers triggers the actions by their
    // index on the bar.
    EXPECT_EQ(commands, QStringList({QStringLiteral("[ リネーム条件の編集 ]"), QStringLiteral("[ 全文検索 ]"),
                                     QStringLiteral("[ 元に戻す ]"), QStringLiteral("[ 文字情報の埋め込み ]")}));

    // Without SCANNER in the settings no device row is selected: the field is empty.
    auto* devices = window->findChild<QComboBox*>();
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(devices->count(), 7);
    EXPECT_EQ(devices->currentIndex(), -1);
    EXPECT_TRUE(devices->currentText().isEmpty());
    // Rows count from 0, so these are the fifth and the last of the seven devices.
    EXPECT_EQ(devices->itemText(4), QStringLiteral("Harvel DeskLink Pro Ver.2(透明文字付きPDF)"));
    EXPECT_EQ(devices->itemText(6), QStringLiteral("文字情報のないスキャンPDF (文字認識 OCR)"));
    EXPECT_TRUE(window->findChild<QCheckBox*>()->isChecked());

    // The list: laid out in dialog units, the headers and widths the dialog set, grid lines, the rows.
    ListTable& list = *main.list;
    // Measured from the window's own font, so the expected rectangle follows whichever font the
    // machine provides.
    const ui::qt::DialogUnits units = ui::qt::DialogUnitsOf(window->font());
    EXPECT_EQ(list.geometry(), units.ToPixels(5, 71, 365, 129));
    EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("リネーム後のファイル名"));
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("元のファイル名"));
    // Column widths are plain pixels and, unlike the list's rectangle, do not scale with the font.
    EXPECT_EQ(list.horizontalHeader()->sectionSize(0), 355);
    EXPECT_EQ(list.horizontalHeader()->sectionSize(1), 290);
    EXPECT_TRUE(list.showGrid());
    ASSERT_EQ(list.model()->rowCount(), 3);
    // Before any edit the new name in column 0 equals the current name in column 1. Row numbers
    // match the indexes of kPdfNames because those are in name order.
    EXPECT_EQ(list.model()->index(1, 0).data().toString(), Utf8(kPdfNames[1]));
    EXPECT_EQ(list.model()->index(2, 1).data().toString(), Utf8(kPdfNames[2]));

    // The dialog's colours on its surface; the edit keeps the system's.
    QWidget* surface = window->findChild<QWidget*>(QStringLiteral("dialogSurface"));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->palette().color(QPalette::Window), QColor(240, 255, 240));
    // Base is the background of a text field, Window that of a plain surface, so the two checks
    // look at different palette roles.
    EXPECT_NE(main.folder_edit->palette().color(QPalette::Base), QColor(240, 255, 240));

    // A picture of the window with its rows, for the build's artifacts and
    // the documentation.
    list.selectRow(1);
    QApplication::processEvents();
    const std::filesystem::path artifacts = KESTRUNE_ARTIFACT_DIR;
    // QPixmap::save does not create folders, so the target folder has to exist first.
    std::filesystem::create_directories(artifacts);
    EXPECT_TRUE(window->grab().save(QString::fromStdString((artifacts / "main-window.png").string())));
  });
}

TEST_F(MainWindowTest, TypingInTheFolderEditRefreshesTheList) {
  RunMainWindow([&](MainWindow& main) {
    main.folder_edit->setFocus();
    TypeText(main.folder_edit, QString::fromStdString(pdf_folder.string()));
    QApplication::processEvents();
    EXPECT_EQ(main.folder_edit->text(), QString::fromStdString(pdf_folder.string()));
    // The dialog holds the path in code page 932; it is converted back because the folder's name
    // is Japanese.
    EXPECT_EQ(encoding::Cp932ToUtf8(main.dialog.m_targetFolder.view()).text, pdf_folder.string());
    ASSERT_EQ(main.list->model()->rowCount(), 3);
    EXPECT_EQ(main.list->model()->index(2, 0).data().toString(), Utf8(kPdfNames[2]));
    // Deleting the last character names a folder that does not exist: no rows.
    PressKey(main.folder_edit, Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(main.list->model()->rowCount(), 0);
  });
}

TEST_F(MainWindowTest, KeysInTheListReachTheKeyDownHandler) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool add_file_first;
    std::vector<int> selected_after;
    int rows_after;
  };
  const std::vector<Case> cases = {
      {"Ctrl+A selects every row", Qt::Key_A, Qt::ControlModifier, false, {0, 1, 2}, 3},
      {"A alone selects nothing", Qt::Key_A, Qt::NoModifier, false, {}, 3},
      {"F5 refreshes the list", Qt::Key_F5, Qt::NoModifier, true, {}, 4},
  };
  WriteSettingsNamingPdfFolder();
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    RunMainWindow([&](MainWindow& main) {
      ListTable& list = *main.list;
      list.setFocus();
      // The list is already filled when the file appears, so the fourth row, 3 + 1, can come only
      // from the refresh by F5.
      if (test_case.add_file_first) AddPdf("追加.pdf");
      PressKey(&list, test_case.key, test_case.modifiers);
      QApplication::processEvents();
      EXPECT_EQ(list.model()->rowCount(), test_case.rows_after);
      EXPECT_EQ(SelectedRows(list), test_case.selected_after);
      EXPECT_EQ(RowsSelectedInView(list), test_case.selected_after) << "the view mirrors the control";
      // back() on an empty vector is undefined, so the focus is checked only where rows are
      // expected to be selected.
      if (!test_case.selected_after.empty()) {
        EXPECT_EQ(list.currentIndex().row(), test_case.selected_after.back()) << "the focus ends on the last row";
      }
    });
    // The cases share one folder; a file left behind would give the next window four rows at its
    // start. Where the case added no file, remove just returns false.
    std::filesystem::remove(pdf_folder / "追加.pdf");
  }
}

TEST_F(MainWindowTest, ClicksSelectRowsAndSetTheSelectionMark) {
  struct RowClick {
    int row;
    Qt::KeyboardModifiers modifiers;
  };
  struct Case {
    const char* name;
    std::vector<RowClick> clicks;
    std::vector<int> selected;
    int mark;
  };
  // Plain and Ctrl clicks move the mark, Shift clicks measure from it. In the fifth case the
  // clicks on 0 and Ctrl+1 select {0, 1} with the mark on 1; Shift+2 then replaces that with the
  // range 1 to 2. In the last case Ctrl+0 leaves {0, 2} with the mark on 0, and the range 0 to 1
  // is added to it.
  const std::vector<Case> cases = {
      {"a click selects one row", {{1, Qt::NoModifier}}, {1}, 1},
      {"Shift+click extends from the mark", {{0, Qt::NoModifier}, {2, Qt::ShiftModifier}}, {0, 1, 2}, 0},
      {"Ctrl+click adds a row", {{0, Qt::NoModifier}, {2, Qt::ControlModifier}}, {0, 2}, 2},
      {"a plain click narrows a selection", {{0, Qt::NoModifier}, {2, Qt::ControlModifier}, {0, Qt::NoModifier}}, {0}, 0},
      {"Shift+click replaces the selection", {{0, Qt::NoModifier}, {1, Qt::ControlModifier}, {2, Qt::ShiftModifier}},
       {1, 2}, 1},
      {"Ctrl+Shift+click adds the range",
       {{2, Qt::NoModifier}, {0, Qt::ControlModifier}, {1, Qt::ControlModifier | Qt::ShiftModifier}}, {0, 1, 2}, 0},
  };
  WriteSettingsNamingPdfFolder();
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    RunMainWindow([&](MainWindow& main) {
      ListTable& list = *main.list;
      // The clicks go to column 1, because a click on column 0 of a row already selected can open
      // the label editor.
      for (const auto& [row, modifiers] : test_case.clicks) Click(list.viewport(), CellCentre(list, row, 1), modifiers);
      EXPECT_EQ(SelectedRows(list), test_case.selected);
      EXPECT_EQ(list.ListControl().GetSelectionMark(), test_case.mark);
      // The focus follows each click, with or without modifiers, so it may differ from the mark:
      // after 0 and Shift+2 the mark is 0 and the focus 2.
      EXPECT_EQ(list.ListControl().GetNextItem(-1, LVNI_FOCUSED), test_case.clicks.back().row);
    });
  }
}

TEST_F(MainWindowTest, F2EditsColumnZeroAndEnterKeepsTheTextWhileEscCancels) {
  WriteSettingsNamingPdfFolder();
  RunMainWindow([&](MainWindow& main) {
    ListTable& list = *main.list;
    // Puts the selection mark on row 1, the row F2 will edit.
    Click(list.viewport(), CellCentre(list, 1, 1));
    PressKey(&list, Qt::Key_F2);
    QApplication::processEvents();
    // The editor is the widget laid over the cell, so indexWidget gives null for a cell that is
    // not being edited.
    auto* editor = qobject_cast<QLineEdit*>(list.indexWidget(list.model()->index(1, 0)));
    ASSERT_NE(editor, nullptr) << "F2 edits the label of the selection mark's row";
    EXPECT_EQ(list.indexWidget(list.model()->index(1, 1)), nullptr);
    EXPECT_EQ(editor->text(), Utf8(kPdfNames[1]));
    editor->setText(QStringLiteral("新しい名前.pdf"));
    PressKey(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Cell(list, 1, 0), "新しい名前.pdf");
    // The edit changes only the proposed name in column 0; column 1 goes on naming the file as it
    // is on disk.
    EXPECT_EQ(Cell(list, 1, 1), kPdfNames[1]) << "the current name stays";
    EXPECT_EQ(list.model()->index(1, 0).data().toString(), QStringLiteral("新しい名前.pdf"));
    EXPECT_FALSE(main.dialog.IsModalEnded()) << "Enter in the editor does not close the window";

    PressKey(&list, Qt::Key_F2);
    QApplication::processEvents();
    // Looked up again, since the pointer from the first edit may no longer be valid once that edit
    // has ended.
    editor = qobject_cast<QLineEdit*>(list.indexWidget(list.model()->index(1, 0)));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("捨てる名前"));
    PressKey(editor, Qt::Key_Escape);
    QApplication::processEvents();
    // The text to come back to is the one accepted by the first edit, not the file's original
    // name.
    EXPECT_EQ(Cell(list, 1, 0), "新しい名前.pdf") << "Esc cancels the edit";
    EXPECT_EQ(list.indexWidget(list.model()->index(1, 0)), nullptr);
    EXPECT_FALSE(main.dialog.IsModalEnded()) << "Esc in the editor does not reach the dialog";
  });
}

TEST_F(MainWindowTest, KeysMoveBetweenRowsAsInAWin32List) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;  // after a click on row 0
    std::vector<int> selected;
    int focused;
    int mark;
  };
  // After the click, selection, focus and mark are all on row 0. Plain keys move all three, Shift
  // keeps the mark, and Ctrl moves the focus alone. So Ctrl+Down puts the focus on 1 with {0}
  // still selected, and Ctrl+Space then adds the focused row, giving {0, 1} with the mark still on
  // 0.
  const std::vector<Case> cases = {
      {"Down moves the selection", {{Qt::Key_Down, Qt::NoModifier}}, {1}, 1, 1},
      {"End goes to the last row", {{Qt::Key_End, Qt::NoModifier}}, {2}, 2, 2},
      {"Home goes back to the first row", {{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Home, Qt::NoModifier}}, {0}, 0, 0},
      {"Shift+Down extends from the mark", {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}},
       {0, 1, 2}, 2, 0},
      {"Ctrl+Down moves the focus only", {{Qt::Key_Down, Qt::ControlModifier}}, {0}, 1, 0},
      {"Ctrl+Space toggles the focused row", {{Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Space, Qt::ControlModifier}},
       {0, 1}, 1, 0},
      {"Right scrolls, it does not change rows", {{Qt::Key_Right, Qt::NoModifier}}, {0}, 0, 0},
  };
  WriteSettingsNamingPdfFolder();
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    RunMainWindow([&](MainWindow& main) {
      ListTable& list = *main.list;
      Click(list.viewport(), CellCentre(list, 0, 1));
      for (const auto& [key, modifiers] : test_case.keys) PressKey(&list, key, modifiers);
      EXPECT_EQ(SelectedRows(list), test_case.selected);
      EXPECT_EQ(list.ListControl().GetNextItem(-1, LVNI_FOCUSED), test_case.focused);
      EXPECT_EQ(list.ListControl().GetSelectionMark(), test_case.mark);
    });
  }
}

TEST_F(MainWindowTest, SelectAllDoesNotScrollAndARefreshShowsTheFirstRow) {
  // With the three standard files this makes 203 rows, far more than the list can show at once.
  for (int number = 0; number < 200; ++number) AddPdf("more_" + std::to_string(1000 + number) + ".pdf");
  WriteSettingsNamingPdfFolder();
  RunMainWindow([&](MainWindow& main) {
    ListTable& list = *main.list;
    Click(list.viewport(), CellCentre(list, 0, 1));
    PressKey(&list, Qt::Key_A, Qt::ControlModifier);
    // Leaves some time for events, so that a scroll that comes late is caught as well.
    ProcessEventsFor(50);
    EXPECT_EQ(list.verticalScrollBar()->value(), 0) << "select-all only sets the states";
    // Select-all moves the focus to the last row, yet the view must not follow it; that is what
    // the scroll position above checks.
    EXPECT_EQ(list.ListControl().GetNextItem(-1, LVNI_FOCUSED), list.ListControl().GetItemCount() - 1);
    // Moves the view away from the top first; otherwise the zero expected after F5 would prove
    // nothing.
    PressKey(&list, Qt::Key_End);
    EXPECT_GT(list.verticalScrollBar()->value(), 0) << "a key move scrolls to its row";
    PressKey(&list, Qt::Key_F5);
    ProcessEventsFor(50);
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    EXPECT_EQ(list.horizontalScrollBar()->value(), 0);
  });
}

TEST_F(MainWindowTest, AClickOnOneRowOfASelectionNarrowsItWithoutEditing) {
  WriteSettingsNamingPdfFolder();
  RunMainWindow([&](MainWindow& main) {
    ListTable& list = *main.list;
    Click(list.viewport(), CellCentre(list, 0, 0));
    Click(list.viewport(), CellCentre(list, 2, 0), Qt::ControlModifier);
    // The label clicked belongs to a selected row, but to one of two, {0, 2}. Such a click narrows
    // the selection to row 0 and must not count as the click that starts an edit.
    Click(list.viewport(), CellCentre(list, 0, 0));
    // Waits until a second click could no longer make a double click. Looking for the editor at
    // once would pass even if an edit were still to come.
    ProcessEventsFor(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(SelectedRows(list), std::vector<int>{0});
    EXPECT_EQ(list.indexWidget(list.model()->index(0, 0)), nullptr);
  });
}

TEST_F(MainWindowTest, AClickOnTheSelectedRowsLabelStartsEditing) {
  WriteSettingsNamingPdfFolder();
  RunMainWindow([&](MainWindow& main) {
    ListTable& list = *main.list;
    Click(list.viewport(), CellCentre(list, 0, 0));
    // The row is now the only one selected, so this second click on its label starts the edit.
    Click(list.viewport(), CellCentre(list, 0, 0));
    ProcessEventsFor(QApplication::doubleClickInterval() + 100);
    EXPECT_NE(list.indexWidget(list.model()->index(0, 0)), nullptr);
    // On the current name of a selected row nothing is edited.
    Click(list.viewport(), CellCentre(list, 2, 1));
    Click(list.viewport(), CellCentre(list, 2, 1));
    ProcessEventsFor(QApplication::doubleClickInterval() + 100);
    // Both cells are checked: no editor on the clicked name, and none on the label of the same row
    // either.
    EXPECT_EQ(list.indexWidget(list.model()->index(2, 1)), nullptr);
    EXPECT_EQ(list.indexWidget(list.model()->index(2, 0)), nullptr);
  });
}

TEST_F(MainWindowTest, ADoubleClickOnTheCurrentNameOpensThatPdf) {
  WriteSettingsNamingPdfFolder();
  RunMainWindow([&](MainWindow& main) {
    ListTable& list = *main.list;
    const QPoint on_current_name = CellCentre(list, 2, 1);
    // The cursor is placed on the cell as well, so code that reads the cursor's position instead
    // of the event's finds the same cell.
    QCursor::setPos(list.viewport()->mapToGlobal(on_current_name));
    DoubleClick(list.viewport(), on_current_name);
    ASSERT_EQ(backend.opened_files.size(), 1u);
    // The settings name the folder relative to the program folder, so the recorded path may be
    // relative too; absolute resolves it against the current directory, which is that folder.
    EXPECT_EQ(std::filesystem::absolute(backend.opened_files[0]), pdf_folder / kPdfNames[2]);
    // On the new name the text viewer runs instead, for the selected row: it
    // opens the extracted text, not a PDF.
    const QPoint on_new_name = CellCentre(list, 0, 0);
    QCursor::setPos(list.viewport()->mapToGlobal(on_new_name));
    DoubleClick(list.viewport(), on_new_name);
    // The record keeps the first opening, so the text file is the second entry.
    ASSERT_EQ(backend.opened_files.size(), 2u);
    EXPECT_EQ(std::filesystem::path(backend.opened_files[1]).filename(), "kestrune_temp.txt");
  });
}

TEST_F(MainWindowTest, TheHitTestMapsScreenPositionsToRowsAndColumns) {
  WriteSettingsNamingPdfFolder();
  RunMainWindow([&](MainWindow& main) {
    ListTable& list = *main.list;
    QWidget* viewport = list.viewport();
    const QPoint header = list.horizontalHeader()->mapToGlobal(QPoint(10, 5));
    struct Case {
      const char* name;
      QPoint screen;
      int row;
      int column;
    };
    // A miss gives row -1 and column 0. The third point lies 60 pixels below the centre of the
    // last row, where the three-row list is empty.
    const Case cases[] = {
        {"current name of row 1", viewport->mapToGlobal(CellCentre(list, 1, 1)), 1, 1},
        {"new name of row 2", viewport->mapToGlobal(CellCentre(list, 2, 0)), 2, 0},
        {"below the last row", viewport->mapToGlobal(CellCentre(list, 2, 0) + QPoint(0, 60)), -1, 0},
        {"on the header", header, -1, 0},
    };
    for (const Case& test_case : cases) {
      SCOPED_TRACE(test_case.name);
      LVHITTESTINFO hit;
      hit.pt = POINT{test_case.screen.x(), test_case.screen.y()};
      // Converts the point in place; the hit test expects client coordinates, and then writes the
      // column into the same structure.
      main.dialog.m_renameList.ScreenToClient(&hit.pt);
      EXPECT_EQ(main.dialog.m_renameList.SubItemHitTest(&hit), test_case.row);
      EXPECT_EQ(hit.iSubItem, test_case.column);
    }
  });
}

TEST_F(MainWindowTest, EnsureVisibleScrollsTheRowFullyIntoView) {
  for (int number = 0; number < 40; ++number) AddPdf("page" + std::to_string(100 + number) + ".pdf");
  WriteSettingsNamingPdfFolder();
  RunMainWindow([&](MainWindow& main) {
    ListTable& list = *main.list;
    const int last = list.model()->rowCount() - 1;
    // Makes sure the last of the 43 rows starts out of view; otherwise the check after
    // EnsureVisible would hold without any scrolling.
    ASSERT_FALSE(list.viewport()->rect().contains(list.visualRect(list.model()->index(last, 0))));
    // FALSE means that a partly visible row is not enough, so the whole row has to be scrolled in.
    main.dialog.m_renameList.EnsureVisible(last, FALSE);
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(list.model()->index(last, 0))));
  });
}

TEST_F(MainWindowTest, TheCheckBoxAndTheDeviceListReachTheirHandlers) {
  RunMainWindow([&](MainWindow& main) {
    auto* check_box = main.window->findChild<QCheckBox*>();
    // The box starts checked, so the first click clears it and the second restores it; the
    // dialog's member has to follow both ways.
    check_box->click();
    EXPECT_EQ(main.dialog.m_addNewline, 0);
    EXPECT_FALSE(check_box->isChecked());
    check_box->click();
    EXPECT_EQ(main.dialog.m_addNewline, 1);
    EXPECT_TRUE(check_box->isChecked());

    auto* devices = main.window->findChild<QComboBox*>();
    // Without settings no device is selected, index -1, so the first key goes to row 0 and the
    // second to row 1.
    PressKey(devices, Qt::Key_Down);
    PressKey(devices, Qt::Key_Down);
    EXPECT_EQ(main.dialog.m_deviceProfile, 1);
    EXPECT_EQ(main.dialog.m_deviceCombo.GetCurSel(), 1);
  });
}

TEST_F(MainWindowTest, EnterDoesNotCloseTheWindowWhileEscAndTheCloseBoxCloseItAndSaveTheSettings) {
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> close;
  };
  const std::vector<Case> cases = {
      {"Esc in the folder edit", [](MainWindow& main) { PressKey(main.folder_edit, Qt::Key_Escape); }},
      {"Esc in the list", [](MainWindow& main) { PressKey(main.list, Qt::Key_Escape); }},
      {"the close box", [](MainWindow& main) { main.window->close(); }},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    // Removes what the case before saved, so the settings read below can only come from this run.
    std::filesystem::remove(program_dir / "kestrune.ini");
    bool closed = false;
    RunMainWindow([&](MainWindow& main) {
      main.folder_edit->setFocus();
      TypeText(main.folder_edit, QString::fromStdString(pdf_folder.string()));
      PressKey(main.folder_edit, Qt::Key_Return);
      main.list->setFocus();
      PressKey(main.list, Qt::Key_Enter);
      QApplication::processEvents();
      EXPECT_FALSE(main.dialog.IsModalEnded()) << "Enter does not close the window";
      EXPECT_TRUE(main.window->isVisible());
      test_case.close(main);
      // Noted inside the script because RunMainWindow ends a window left open; afterwards a failed
      // close would look the same as a working one.
      closed = main.dialog.IsModalEnded();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(backend.folder_requests, 0) << "Enter pressed no button";
    const std::string settings = ReadFile(program_dir / "kestrune.ini");
    // The file is in code page 932, so the expected path is converted before the search.
    EXPECT_NE(settings.find("TARGET_FOLDER=" + encoding::Utf8ToCp932(pdf_folder.string()).text + "\r\n"),
              std::string::npos)
        << settings;
  }
}

// The window grows: the list takes the room, the folder box and the device
// list grow in width, the buttons and the status line keep their place along
// the bottom; never below the template's size; the size is kept.
TEST_F(MainWindowTest, TheWindowGrowsAndKeepsItsSize) {
  WriteSettingsNamingPdfFolder();
  const int kGrowX = 200, kGrowY = 120;
  QSize template_size;
  RunMainWindow([&](MainWindow& main) {
    QDialog* window = main.window;
    // No size has been saved in this folder yet, so the first size is the template's.
    template_size = window->size();
    EXPECT_EQ(window->minimumSize(), template_size);
    EXPECT_NE(window->maximumSize(), template_size);
    auto* devices = window->findChild<QComboBox*>();
    QLabel* status = nullptr;
    // The status line is found by its place: it is the label whose top lies below the list's
    // bottom edge.
    for (QLabel* label : window->findChildren<QLabel*>()) {
      if (label->geometry().y() > main.list->geometry().bottom()) status = label;
    }
    ASSERT_NE(status, nullptr) << "a status line below the list";
    QWidget* rename_button = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("リネーム実行")) rename_button = button;
    }
    ASSERT_NE(rename_button, nullptr);
    // Taken before the resize, as the base for every comparison that follows.
    const QRect list = main.list->geometry(), edit = main.folder_edit->geometry(), combo = devices->geometry();
    const QRect button = rename_button->geometry(), line = status->geometry();

    window->resize(template_size + QSize(kGrowX, kGrowY));
    QApplication::processEvents();
    // adjusted with zeros first moves only the right and bottom edges, so the widget grows;
    // translated moves it without changing its size. The status line does both, going down with
    // the bottom edge and widening.
    EXPECT_EQ(main.list->geometry(), list.adjusted(0, 0, kGrowX, kGrowY));
    EXPECT_EQ(main.folder_edit->geometry(), edit.adjusted(0, 0, kGrowX, 0));
    EXPECT_EQ(devices->geometry(), combo.adjusted(0, 0, kGrowX, 0));
    EXPECT_EQ(rename_button->geometry(), button.translated(0, kGrowY));
    EXPECT_EQ(status->geometry(), line.translated(0, kGrowY).adjusted(0, 0, kGrowX, 0));
    EXPECT_EQ(status->geometry().bottom(), line.bottom() + kGrowY);

    // The status line says what a command did.
    main.folder_edit->setFocus();
    // Makes the edit name a folder that does not exist.
    TypeText(main.folder_edit, QStringLiteral("x"));
    QApplication::processEvents();
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("フォルダが見つかりません: "))) << status->text().toStdString();
  });
  const std::string settings = ReadFile(program_dir / "kestrune.ini");
  const SIZE expected{template_size.width() + kGrowX, template_size.height() + kGrowY};
  // Only the width is looked up in the file; the height is covered by the second run, which must
  // open with both values.
  EXPECT_NE(settings.find("WINDOW_WIDTH=" + std::to_string(expected.cx)), std::string::npos) << settings;
  RunMainWindow([&](MainWindow& main) {
    EXPECT_EQ(main.window->size(), template_size + QSize(kGrowX, kGrowY)) << "the size kept from the last run";
  });
}

// A proposed name not renamed: the close box asks first; いいえ keeps the
// window and the name, はい closes it.
TEST_F(MainWindowTest, TheCloseBoxAsksBeforeProposedNamesAreDropped) {
  WriteSettingsNamingPdfFolder();
  RunMainWindow([&](MainWindow& main) {
    // Set directly in the control, without the editor. Row 1 now differs between its columns,
    // which makes it the one name the question counts.
    main.dialog.m_renameList.SetItemText(1, 0, "proposed");
    // No answer is queued, so the recording backend says No and the window has to stay.
    main.window->close();
    QApplication::processEvents();
    EXPECT_FALSE(main.dialog.IsModalEnded());
    EXPECT_TRUE(main.window->isVisible());
    EXPECT_EQ(Cell(*main.list, 1, 0), "proposed");
    // Consumed by the next box, so the second attempt to close gets Yes.
    backend.answers.push_back(IDYES);
    main.window->close();
    EXPECT_TRUE(main.dialog.IsModalEnded());
  });
  // Parentheses make this two copies of one text: each attempt to close asked the question once.
  EXPECT_EQ(backend.messages, (std::vector<std::string>(2, "確認: リネームしていない名前が 1 件あります。破棄しますか？")));
}

TEST_F(MainWindowTest, EnterOnAFocusedButtonPressesIt) {
  RunMainWindow([&](MainWindow& main) {
    QPushButton* choose = nullptr;
    for (auto* button : main.window->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("選択")) choose = button;
    }
    ASSERT_NE(choose, nullptr);
    choose->setFocus();
    QApplication::processEvents();
    // The window has no default button, so Enter acts here only because the button itself has the
    // focus.
    PressKey(choose, Qt::Key_Return);
    EXPECT_EQ(backend.folder_requests, 1);
    EXPECT_FALSE(main.dialog.IsModalEnded());
  });
}

// Compares the whole text and returns the first match, or null, which callers must check before
// use.
QPushButton* ButtonWithText(QWidget* window, const QString& text) {
  for (auto* button : window->findChildren<QPushButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

// The real message box, owned by the main window: Yes is the default of a
// Yes/No box, OK the one button of the other.
TEST_F(MainWindowTest, MessageBoxesAreOwnedByTheMainWindowAndAnswerWithTheirButtons) {
  struct Case {
    const char* name;
    UINT type;
    bool press_no;  // otherwise Enter takes the default button
    int answer;
  };
  const Case cases[] = {
      {"OK box", MB_OK, false, IDOK},
      {"Enter on a Yes/No box is Yes", MB_YESNO, false, IDYES},
      {"No on a Yes/No box", MB_YESNO, true, IDNO},
  };
  RunMainWindow([&](MainWindow& main) {
    for (const Case& test_case : cases) {
      SCOPED_TRACE(test_case.name);
      // Set before the box opens, since ShowMessageBox blocks; the timer then fires inside the
      // box's own modal loop.
      QTimer::singleShot(10, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), main.window);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("確認"));
        EXPECT_EQ(box->text(), QStringLiteral("続けますか？"));
        if (test_case.type == MB_YESNO) {
          EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
          EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
          // Esc is no answer of a Yes/No box: it stays open.
          PressKey(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
          EXPECT_TRUE(box->isVisible());
        }
        if (test_case.press_no) {
          box->button(QMessageBox::No)->click();
        } else {
          PressKey(box, Qt::Key_Return);
        }
      });
      // The qualified name bypasses the override in RecordingQtBackend, so the real box opens and
      // nothing is recorded.
      const int answer = backend.QtBackend::ShowMessageBox(encoding::Sjis("続けますか？"), encoding::Sjis("確認"),
                                                           test_case.type);
      EXPECT_EQ(answer, test_case.answer);
    }
  });
}

TEST_F(MainWindowTest, TabMovesThroughTheControlsInTemplateOrder) {
  RunMainWindow([&](MainWindow& main) {
    QWidget* choose = ButtonWithText(main.window, QStringLiteral("選択"));
    QWidget* refresh = ButtonWithText(main.window, QStringLiteral("リスト更新＆初期化(F5)"));
    QWidget* view_text = ButtonWithText(main.window, QStringLiteral("テキストを抽出して閲覧"));
    QWidget* devices = main.window->findChild<QComboBox*>();
    EXPECT_EQ(QApplication::focusWidget(), choose) << "the first tab stop has the focus at start";
    struct Case {
      const char* name;
      QWidget* from;
      int key;
      QWidget* to;
    };
    // The list lies between the folder edit and the refresh button. Tab must leave it at once,
    // whereas a Qt table by default moves from cell to cell.
    const Case cases[] = {
        {"from the choose button to the folder edit", choose, Qt::Key_Tab, main.folder_edit},
        {"out of the list forwards", main.list, Qt::Key_Tab, refresh},
        {"out of the list backwards", main.list, Qt::Key_Backtab, main.folder_edit},
        {"out of the device list", devices, Qt::Key_Tab, view_text},
    };
    for (const Case& test_case : cases) {
      SCOPED_TRACE(test_case.name);
      test_case.from->setFocus();
      QApplication::processEvents();
      // Shift+Tab reaches Qt as Key_Backtab with the Shift modifier still set, so the event is
      // sent that way.
      PressKey(test_case.from, test_case.key, test_case.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      QApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), test_case.to);
    }
  });
}

// Dialog 133 has a default OK button: there Enter in the edit ends the
// dialog with IDOK, and Esc with IDCANCEL.
TEST_F(MainWindowTest, TheSearchDialogEndsWithOkOnEnterAndWithCancelOnEsc) {
  struct Case {
    const char* name;
    int key;
    INT_PTR result;
  };
  const Case cases[] = {{"Enter", Qt::Key_Return, IDOK}, {"Esc", Qt::Key_Escape, IDCANCEL}};
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    RunMainWindow([&](MainWindow& main) {
      CDialog search(IDD_SEARCH_DIALOG, &main.dialog);
      QTimer::singleShot(10, [&] {
        QWidget* window = backend.WindowOf(search);
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("全文検索"));
        // The few pixels of tolerance leave room for rounding when the centres are computed.
        EXPECT_LE((window->geometry().center() - main.window->geometry().center()).manhattanLength(), 4)
            << "centred over the main window";
        QPushButton* ok = ButtonWithText(window, QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        auto* edit = window->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        TypeText(edit, QStringLiteral("請求"));
        PressKey(edit, test_case.key);
        // If the key did not end the dialog, -1 does: DoModal returns and the case fails instead
        // of waiting forever.
        if (!search.IsModalEnded()) search.EndDialog(-1);
      });
      EXPECT_EQ(search.DoModal(), test_case.result);
      // The text can still be read after the dialog has ended, with Esc as well as with Enter.
      EXPECT_EQ(search.GetDlgItem(IDC_SEARCH_WORD)->GetText(), encoding::Sjis("請求"));
      EXPECT_FALSE(main.dialog.IsModalEnded()) << "the main window stays open";
    });
  }
}

TEST_F(MainWindowTest, TheStockDialogsSpeakJapanese) {
  ASSERT_TRUE(ui::qt::UseJapaneseTranslations()) << "qt6-translations-l10n is not installed";
  // The folder picker's own labels and buttons, and the standard buttons.
  const std::pair<const char*, const char*> texts[] = {
      {"QFileDialog", "Look in:"}, {"QFileDialog", "Directory:"}, {"QFileDialog", "&Choose"},
      {"QPlatformTheme", "Cancel"}};
  for (const auto& [context, text] : texts) {
    // translate returns the source text when it finds no translation, so any difference means that
    // one is installed.
    EXPECT_NE(QCoreApplication::translate(context, text), QString::fromLatin1(text)) << text;
  }
}

TEST_F(MainWindowTest, TheMenuCommandsReachTheirHandlers) {
  // An empty file is enough: the command only needs to find it in the program folder.
  std::ofstream(program_dir / "kestrune.csv", std::ios::binary) << "";
  RunMainWindow([&](MainWindow& main) {
    auto* menu_bar = main.window->findChild<QMenuBar*>();
    ASSERT_NE(menu_bar, nullptr);
    const QList<QAction*> actions = menu_bar->actions();
    // Checked before the actions are used by index; a shorter list would be read past its end.
    ASSERT_EQ(actions.size(), 4);
    // Rule editing opens the existing rule file at once.
    actions[0]->trigger();
    ASSERT_EQ(backend.opened_files.size(), 1u);
    EXPECT_EQ(std::filesystem::path(backend.opened_files[0]).filename(), "kestrune.csv");
    // Undo, with no journal yet, says there is nothing to take back.
    actions[2]->trigger();
    // Entries have the form "caption: text", as the recording backend writes them.
    EXPECT_EQ(backend.messages, std::vector<std::string>{"確認: 元に戻すリネームはありません。"});
    // Embedding the text, with no row selected, asks first (answered No).
    actions[3]->trigger();
    ASSERT_EQ(backend.messages.size(), 2u);
    // The messages add up over the commands, so this question is the second entry. The default No
    // keeps the embedding from going ahead.
    EXPECT_EQ(backend.messages[1],
              "確認: 全てのファイルに文字情報を埋め込みます\n(ファイル数によっては非常に時間がかかります)。\nよろしいですか？");
  });
}

// A PDF opened with kestrune (the desktop entry's %f): the window opens on
// its folder with its row selected in the view and scrolled into it.
TEST_F(MainWindowTest, APdfGivenAtTheStartIsSelectedAndShown) {
  for (int number = 0; number < 40; ++number) AddPdf("page" + std::to_string(100 + number) + ".pdf");
  // Has to be set before the window starts. No settings are written here, so the folder can come
  // only from the path given.
  app::SetStartOptions({false, (pdf_folder / "page135.pdf").string()});
  RunMainWindow([&](MainWindow& main) {
    ListTable& list = *main.list;
    // The numbers start at page100, so page135 is row 35; the three standard names sort after
    // "page" and do not shift it.
    const int row = 35;
    ASSERT_EQ(Cell(list, row, 1), "page135.pdf");
    EXPECT_EQ(RowsSelectedInView(list), std::vector<int>{row});
    EXPECT_EQ(list.currentIndex().row(), row);
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(list.model()->index(row, 0))));
  });
  // The options outlive the window, so they are reset to keep later tests in the same process from
  // starting with this PDF.
  app::SetStartOptions({});
}

}  // namespace
}  // namespace test
