// The main window's long commands on the document pipeline, behind the
// progress window: name generation, the full-text search and renaming over a
// folder of 40 documents, one of which (row 17) is a folder that cannot be
// loaded. The commands' clock is set by each test; the user's キャンセル is
// the headless backend's scripted press at a given step.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "window/long_commands/command_clock.h"
#include "encoding/cp932.h"
#include "pipeline/document_pipeline.h"
#include "res/resource.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"
#include "res/dialog_template.h"

namespace {

using encoding::Sjis;
using namespace std::chrono_literals;

// Two digits are enough for every row, so the padded names sort by text in the same order as by
// number, and a row's index is also its document's number.
constexpr int kDocuments = 40;
// The other figures depend on this row: the search hits 3 and 12 and the cancel at 10 lie before
// it, the cancel at 25 after it, and kCannotOpen spells out its file name.
constexpr int kFailedRow = 17;
const std::string kQuestion =
    "確認: 全てのファイルを解析します\n(ファイル数によっては非常に時間がかかります)。\nよろしいですか？";
// The one box after a command of several documents.
const std::string kCannotOpen = "確認: 1 件の文書を読めませんでした。\ndoc17.pdf: ファイルを開けません。";

// Pads to two digits: row 7 gives "doc07.pdf", row 17 "doc17.pdf". The std::min keeps the unsigned
// subtraction from wrapping for a number of three digits or more.
std::string Name(int row) {
  const std::string number = std::to_string(row);
  return "doc" + std::string(2 - std::min<size_t>(2, number.size()), '0') + number + ".pdf";
}

// What generation gives row `row`: the number from its own text, so that a
// result applied to the wrong row shows.
std::string GeneratedName(int row) { return row == kFailedRow ? Name(row) : "番号" + std::to_string(row * 7); }

// Column 0 holds the proposed names and column 1 the present file names. The list's CP932 text is
// turned into UTF-8 so that it compares with the literals in this source.
std::vector<std::string> Column(const CRenameDlg& dialog, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < dialog.m_renameList.GetItemCount(); ++row) {
    texts.push_back(encoding::Cp932ToUtf8(dialog.m_renameList.GetItemText(row, column).view()).text);
  }
  return texts;
}

// The command's clock: its start at the first reading, `elapsed` later at
// every reading after that, as if the work between took that long.
void SetCommandDuration(std::chrono::milliseconds elapsed) {
  // The counter has to outlive this function, and sharing it lets any copies of the closure count
  // on together.
  auto readings = std::make_shared<int>(0);
  app::SetCommandTimeSource([readings, elapsed] {
    // The count is not reset between commands: with 1s the readings are 0, 1s, 1s and so on, so a
    // second command under the same source would see no time pass. Call SetCommandDuration again
    // before a further command that is meant to take time.
    return app::CommandClock::time_point{} + ((*readings)++ == 0 ? 0ms : elapsed);
  });
}

// Each test gets its own program folder with settings, one rule and the 40 documents, all written
// before RunMainWindow opens the window that reads them.
class LongCommandTest : public test::DialogTest {
 protected:
  LongCommandTest() {
    program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
    // With this rule the text "No. 21" of row 3 yields the name 番号21, which is what GeneratedName
    // expects.
    program_dir.WriteFile("kestrune.csv", Sjis("No. ,番号%L1\r\n"));
    program_dir.MakeFolder("scans");
    for (int row = 0; row < kDocuments; ++row) {
      if (row == kFailedRow) {
        // A folder with a document's name gets a row in the list like the others, but opening it
        // as a file fails.
        program_dir.MakeFolder("scans/" + Name(row));
      } else {
        // The factor 7 keeps the number in the text apart from the row's index (row 3 holds 21),
        // so a name built from the index instead of the text is noticed for every row but 0.
        const std::vector<std::string> lines{Sjis("請求書"), "No. " + std::to_string(row * 7)};
        program_dir.WriteFile("scans/" + Name(row), test_support::TextLayerDocument(lines));
      }
    }
    // With no time passing the progress window stays closed; tests that need it set a longer
    // duration before they run a command.
    SetCommandDuration(0ms);
  }
  // Both settings are static and would carry over into later tests. The destructor also runs after
  // a failed ASSERT, so they are put back in that case too.
  ~LongCommandTest() override {
    app::SetCommandTimeSource(nullptr);
    pipeline::DocumentPipeline::LimitThreadStartsForTesting(-1);
  }

  void GenerateForAll(CRenameDlg& dialog) {
    // The answer must be queued before the click, because the question is asked while UserClick is
    // still running; the command has also ended by the time the click returns.
    backend.QueueAnswer(IDYES);
    dialog.GetDlgItem(IDC_GENERATE_NAMES)->UserClick();
  }

  // The progress window's views, each as its line and its bar; the line of
  // the recognised pages stays empty for these rows.
  std::vector<std::string> ProgressLines() const {
    // A helper that returns a value cannot use ASSERT, so the checks are EXPECTs and the reads of
    // texts below are guarded: a view with too few texts is reported instead of being read past
    // its end.
    std::vector<std::string> lines;
    for (const ui::headless::ModelessView& view : backend.ModelessViews()) {
      EXPECT_EQ(view.template_id, IDD_PROGRESS_DIALOG);
      EXPECT_EQ(view.texts.size(), 2u);
      EXPECT_EQ(view.texts.size() > 1 ? view.texts[1] : "", "");
      lines.push_back(encoding::Cp932ToUtf8(view.texts.empty() ? "" : view.texts[0]).text + " bar " +
                      std::to_string(view.position) + "/" + std::to_string(view.upper));
    }
    return lines;
  }
};

struct WorkerCase {
  const char* name;
  int thread_starts;  // -1: one worker per processor
  friend void PrintTo(const WorkerCase& row, std::ostream* out) { *out << row.name; }
};

// LongCommandTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GenerationWorkersTest : public LongCommandTest, public ::testing::WithParamInterface<WorkerCase> {};

// The outcome must not depend on how many workers start: with none at all the names, the status
// line and the messages are the same as with one per processor.
TEST_P(GenerationWorkersTest, NamesEveryRowInListOrderPastTheOneThatCannotBeLoaded) {
  pipeline::DocumentPipeline::LimitThreadStartsForTesting(GetParam().thread_starts);
  std::vector<std::string> expected;
  // Row 17 is expected to keep its own name, and it is the one row the status line below counts as
  // not matching.
  for (int row = 0; row < kDocuments; ++row) expected.push_back(GeneratedName(row));
  RunMainWindow([&](CRenameDlg& dialog) {
    GenerateForAll(dialog);
    EXPECT_EQ(Column(dialog, 0), expected);
    EXPECT_EQ(encoding::Cp932ToUtf8(dialog.StatusText().view()).text,
              "40 件中 39 件に新しい名前を付けました (1 件は条件に合いませんでした)");
  });
  // The failure is told once, after the question and at the end of the command, not at the row
  // where it happened.
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{kQuestion, kCannotOpen}));
  EXPECT_TRUE(backend.ModelessViews().empty());
}

INSTANTIATE_TEST_SUITE_P(Workers, GenerationWorkersTest,
                         ::testing::Values(WorkerCase{"OnePerProcessor", -1}, WorkerCase{"One", 1},
                                           WorkerCase{"NoThread", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows at 499 and 500 ms pin the limit from both sides: a command that has run exactly half a
// second does open the window.
struct DelayCase {
  const char* name;
  std::chrono::milliseconds elapsed;
  bool window;
  friend void PrintTo(const DelayCase& row, std::ostream* out) { *out << row.name; }
};

class ProgressDelayTest : public LongCommandTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(ProgressDelayTest, TheWindowOpensOnceTheCommandHasRunHalfASecond) {
  const DelayCase& row = GetParam();
  SetCommandDuration(row.elapsed);
  RunMainWindow([&](CRenameDlg& dialog) {
    GenerateForAll(dialog);
    EXPECT_EQ(backend.OpenModelessWindows(), 0) << "closed at the end of the command";
  });
  const std::vector<std::string> lines = ProgressLines();
  // This has to be an ASSERT: the calls to front() and back() further down need at least one view.
  ASSERT_EQ(!lines.empty(), row.window);
  const std::vector<int>& pumps = backend.EventPumps();
  // Each entry is the window whose input was let through at that moment, with 0 for none. A
  // command too short for the progress window must therefore have no entry for it.
  EXPECT_EQ(std::count(pumps.begin(), pumps.end(), IDD_PROGRESS_DIALOG) > 0, row.window)
      << "the windows are kept drawing with input for the progress window alone";
  ASSERT_FALSE(pumps.empty());
  EXPECT_EQ(pumps.back(), 0) << "the input left at the end goes nowhere";
  if (!row.window) return;
  EXPECT_EQ(ui::FindDialogTemplate(IDD_PROGRESS_DIALOG)->caption, std::string("処理中"));
  // It opens at the first look, before or after the first document, and
  // counts every one.
  EXPECT_LE(backend.ModelessViews().front().position, 1);
  // If the first view already stood at 1, the loop starts at 2. Each step is looked for anywhere
  // among the views, so repeated views do no harm, but a skipped count fails.
  for (int done = backend.ModelessViews().front().position + 1; done <= kDocuments; ++done) {
    const std::string line = "名称を生成しています (" + std::to_string(done) + " / 40) bar " +
                             std::to_string(done) + "/40";
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  EXPECT_EQ(lines.back(), "名称を生成しています (40 / 40) bar 40/40");
}

INSTANTIATE_TEST_SUITE_P(Delays, ProgressDelayTest,
                         ::testing::Values(DelayCase{"NoTime", 0ms, false}, DelayCase{"JustUnder", 499ms, false},
                                           DelayCase{"HalfASecond", 500ms, true}, DelayCase{"Long", 4400ms, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ActionCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and get the
  // backend as an argument.
  void (*run)(CRenameDlg& dialog, ui::headless::HeadlessBackend& backend);
  std::string last_line;
  friend void PrintTo(const ActionCase& row, std::ostream* out) { *out << row.name; }
};

class ProgressActionTest : public LongCommandTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ProgressActionTest, TheWindowSaysWhatTheCommandDoesAndHowFarItGot) {
  // One second is past the half second at which the window opens, so there is a last view to
  // compare.
  SetCommandDuration(1s);
  RunMainWindow([&](CRenameDlg& dialog) { GetParam().run(dialog, backend); });
  EXPECT_EQ(ProgressLines().back(), GetParam().last_line);
  EXPECT_EQ(backend.OpenModelessWindows(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ProgressActionTest,
    ::testing::Values(
        // No document holds the word; the search goes past the one that
        // cannot be loaded to the end.
        ActionCase{"Search",
                   [](CRenameDlg& dialog, ui::headless::HeadlessBackend& backend) {
                     // The search dialog is modal and SendCommand returns only after it has
                     // closed, so what the user does in it has to be queued first.
                     backend.QueueModal([](CDialog& search) {
                       search.GetDlgItem(IDC_SEARCH_WORD)->UserEditText("NOWHERE");
                       search.SendCommand(IDOK, BN_CLICKED);
                     });
                     dialog.SendCommand(ID_FULL_TEXT_SEARCH, 0);
                   },
                   "全文検索しています (40 / 40) bar 40/40"},
        ActionCase{"Rename",
                   [](CRenameDlg& dialog, ui::headless::HeadlessBackend& backend) {
                     // No names were generated here, so the proposed names are still the present
                     // ones; such rows count as steps too, and the bar still reaches 40.
                     backend.QueueAnswer(IDYES);
                     dialog.GetDlgItem(IDC_EXECUTE_RENAME)->UserClick();
                   },
                   "リネームしています (40 / 40) bar 40/40"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CancelCase {
  const char* name;
  // Also the number of rows finished: at 10, rows 0 to 9 have new names and rows 10 to 39 keep
  // theirs.
  int cancel_at;  // the step at which キャンセル is pressed
  // The box about row 17 is expected only if that row was handled before the cancel, which holds
  // for 25 but not for 10. A cancel does not suppress a failure already met.
  std::vector<std::string> messages;
  friend void PrintTo(const CancelCase& row, std::ostream* out) { *out << row.name; }
};

class GenerationCancelTest : public LongCommandTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(GenerationCancelTest, RowsAfterTheCancelKeepTheirNamesAndNothingMoreIsSaid) {
  const CancelCase& row = GetParam();
  SetCommandDuration(1s);
  // Scripted before the window runs, since the generation goes from start to end inside a single
  // click.
  backend.PressWhenProgressReaches(row.cancel_at, IDCANCEL);
  std::vector<std::string> expected;
  for (int item = 0; item < kDocuments; ++item) expected.push_back(item < row.cancel_at ? GeneratedName(item) : Name(item));
  RunMainWindow([&](CRenameDlg& dialog) {
    GenerateForAll(dialog);
    EXPECT_EQ(Column(dialog, 0), expected);
    EXPECT_EQ(backend.OpenModelessWindows(), 0);
    // IDCANCEL is also the command that closes a dialog; the press must end the generation and
    // leave the main window open.
    EXPECT_FALSE(dialog.IsModalEnded());
    EXPECT_EQ(encoding::Cp932ToUtf8(dialog.StatusText().view()).text,
              "キャンセルしました (" + std::to_string(row.cancel_at) + " / 40)");
  });
  EXPECT_EQ(MessageLines(), row.messages);
  EXPECT_EQ(ProgressLines().back(),
            "名称を生成しています (" + std::to_string(row.cancel_at) + " / 40) bar " + std::to_string(row.cancel_at) +
                "/40");
}

INSTANTIATE_TEST_SUITE_P(Steps, GenerationCancelTest,
                         ::testing::Values(CancelCase{"BeforeTheFailure", 10, {kQuestion}},
                                           CancelCase{"AfterTheFailure", 25, {kQuestion, kCannotOpen}}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<int> SelectedRows(const CListCtrl& list) {
  std::vector<int> rows;
  // Starting from -1 includes row 0; each further call looks after the row just found, and -1
  // marks the end, so the rows come in ascending order.
  for (int row = list.GetNextItem(-1, LVNI_SELECTED); row != -1; row = list.GetNextItem(row, LVNI_SELECTED)) {
    rows.push_back(row);
  }
  return rows;
}

// The hits are rows 3 and 12; the workers read ahead of a hit, past the row
// that cannot be loaded, which the search must not reach before the third
// search, which passes over it and names it when it ends without a hit.
TEST_F(LongCommandTest, SearchStopsAtTheFirstHitInListOrderAndF3GoesOnAfterIt) {
  // Replaces two of the documents the constructor wrote; their old text goes, and no other
  // document holds the word.
  for (const int row : {3, 12}) program_dir.WriteFile("scans/" + Name(row), test_support::TextLayerDocument({"ZEPHYR"}));
  RunMainWindow([&](CRenameDlg& dialog) {
    backend.QueueModal([&](CDialog& search) {
      search.GetDlgItem(IDC_SEARCH_WORD)->UserEditText("ZEPHYR");
      search.SendCommand(IDOK, BN_CLICKED);
    });
    dialog.SendCommand(ID_FULL_TEXT_SEARCH, 0);
    EXPECT_EQ(SelectedRows(dialog.m_renameList), std::vector<int>{3});
    EXPECT_TRUE(MessageLines().empty());
    // F3 searches for the same word again without opening the dialog, going on from the row after
    // the last hit, here row 4.
    dialog.m_renameList.Control()->UserKeyDown(VK_F3);
    EXPECT_EQ(SelectedRows(dialog.m_renameList), std::vector<int>{12});
    EXPECT_EQ(dialog.m_search.m_lastHit, 12);
    EXPECT_TRUE(MessageLines().empty());
    dialog.m_renameList.Control()->UserKeyDown(VK_F3);
    // A search that reaches the end without a hit clears both the remembered row and the
    // selection.
    EXPECT_EQ(dialog.m_search.m_lastHit, -1);
    EXPECT_TRUE(SelectedRows(dialog.m_renameList).empty());
    EXPECT_EQ(encoding::Cp932ToUtf8(dialog.StatusText().view()).text, "\"ZEPHYR\" は見つかりませんでした");
  });
  EXPECT_EQ(MessageLines(), std::vector<std::string>{kCannotOpen});
}

TEST_F(LongCommandTest, RenameCancelStopsBeforeTheNextFileAndRefreshesTheList) {
  SetCommandDuration(1s);
  backend.PressWhenProgressReaches(5, IDCANCEL);
  RunMainWindow([&](CRenameDlg& dialog) {
    for (int row = 0; row < kDocuments; ++row) {
      // The proposals are set without an extension; the renamed files come out with ".pdf" added.
      dialog.m_renameList.SetItemText(row, 0, ("new" + std::to_string(row)).c_str());
    }
    backend.QueueAnswer(IDYES);
    dialog.GetDlgItem(IDC_EXECUTE_RENAME)->UserClick();
    std::vector<std::string> names;
    for (int row = 0; row < 5; ++row) names.push_back("new" + std::to_string(row) + ".pdf");
    for (int row = 5; row < kDocuments; ++row) names.push_back(Name(row));
    // The refreshed list is sorted by file name, so the five renamed files, whose names begin with
    // "new", move behind the remaining "doc" files.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Column(dialog, 1), names);
    // The rows not reached keep their proposed names.
    for (int row = 0; row < kDocuments; ++row) {
      const std::string current = Column(dialog, 1)[row];
      // The row has moved, so its old index is recovered from its file name: "doc07.pdf" gives
      // "07.pdf", which std::stoi reads as 7, hence "new7". A renamed row now proposes its own
      // present name.
      const std::string expected = current.starts_with("new") ? current : "new" + std::to_string(std::stoi(current.substr(3)));
      EXPECT_EQ(Column(dialog, 0)[row], expected);
    }
    EXPECT_EQ(encoding::Cp932ToUtf8(dialog.StatusText().view()).text,
              "キャンセルしました (5 / 40)。5 件をリネームしました");
  });
  EXPECT_EQ(MessageLines().size(), 1u) << "the question alone";
  EXPECT_EQ(ProgressLines().back(), "リネームしています (5 / 40) bar 5/40");
}

}  // namespace
