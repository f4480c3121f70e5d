// The in-place end of kestrune-cli ocr and of the window's
// [ 文字情報の埋め込み ] (jobs/searchable_document.h) killed at each of its steps (the
// journal's hook throws where a program can be killed, after a move record
// is on the disk and before its step): the document's name holds a whole
// file, the original's bytes are never lost, and undo, run for real, leaves
// the original at its name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "files/file_system.h"
#include "jobs/searchable_document.h"
#include "journal/journal.h"
#include "tests/support/cli_run.h"
#include "tests/support/scan_pdf.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

struct Killed {};

struct KillCase {
  const char* name;
  int killed_at;  // the step (1: the original's second name, 2: the rename over it); 0: none
  bool journal_cut_after_rename;  // the marks after the rename lost, as in a kill just after it
  bool original_at_name;          // what NAME holds before undo: the original, else the new file
};

void PrintTo(const KillCase& row, std::ostream* out) { *out << row.name; }

class OcrReplaceKillTest : public testing::TestWithParam<KillCase> {};

TEST_P(OcrReplaceKillTest, LeavesOneWholeFileAndUndoPutsTheOriginalBack) {
  const KillCase& row = GetParam();
  test::TempDir folder;
  const std::string original = test_support::ScanDocument({test_support::TextLayerPage("original")});
  const std::string searchable = test_support::TextLayerDocument({"searchable"});
  folder.WriteFile("scan.pdf", original);
  const std::string previous = files::CurrentNativeDirectory();
  ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
  int steps = 0;
  files::SetAfterMoveRecordHookForTesting([&] {
    if (++steps == row.killed_at) throw Killed{};
  });
  bool done = false;
  try {
    files::JournalBatch batch(files::kJournalFileName, "ocr");
    done = jobs::ReplaceWithSearchable("scan.pdf", original, searchable, batch).outcome ==
           jobs::SearchableOutcome::kMadeSearchable;
    batch.End();
  } catch (const Killed&) {
  }
  files::SetAfterMoveRecordHookForTesting(nullptr);
  ASSERT_EQ(::chdir(previous.c_str()), 0);
  EXPECT_EQ(done, row.killed_at == 0);
  if (row.journal_cut_after_rename) {
    std::string journal = folder.ReadFile("kestrune_history.txt");
    journal.erase(journal.find("done\t1\t2"));
    folder.WriteFile("kestrune_history.txt", journal);
  }
  EXPECT_EQ(folder.ReadFile("scan.pdf"), row.original_at_name ? original : searchable);

  test_support::RunCli({"undo"}, folder.Path());
  EXPECT_EQ(folder.ReadFile("scan.pdf"), original) << "the original at its name after undo";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OcrReplaceKillTest,
    testing::Values(KillCase{"NotKilled", 0, false, false}, KillCase{"KilledBeforeTheSecondName", 1, false, true},
                    KillCase{"KilledBeforeTheRename", 2, false, true},
                    KillCase{"KilledJustAfterTheRename", 0, true, false}),
    [](const testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace
