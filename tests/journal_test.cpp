// The rename journal and kestrune-cli undo: batches recorded by rename and
// taken back newest first, an old name taken meanwhile, a journal that cannot
// be written, a program killed between a record and its renaming, and the
// journal's bound. Every file holds its own first name, so that the folder's
// content afterwards shows where each document went.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "journal/journal.h"
#include "journal/undo.h"
#include "tests/support/cli_run.h"
#include "tests/support/journal_fixture.h"
#include "tests/support/paths.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;
using Folder = test_support::JournalFixture::Folder;
using test_support::RunCli;

class JournalTest : public test_support::JournalFixture {};

TEST_F(JournalTest, ABatchIsTakenBackLastRenamingFirst) {
  AddDocument("a.pdf", "請求書");
  AddDocument("b.pdf", "見積書");
  ASSERT_EQ(RunCli({"rename", "docs"}, program.Path()).exit_status, 0);
  EXPECT_EQ(Docs(), (Folder{{"報告書.pdf", "a.pdf"}, {"見積書.pdf", "b.pdf"}}));

  const test_support::CliRun undo = RunCli({"undo"}, program.Path());
  EXPECT_EQ(undo.out, Path("見積書.pdf") + "\t" + Path("b.pdf") + "\n" + Path("報告書.pdf") + "\t" + Path("a.pdf") + "\n");
  EXPECT_EQ(undo.err, "");
  EXPECT_EQ(undo.exit_status, 0);
  EXPECT_EQ(Docs(), (Folder{{"a.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}}));

  const test_support::CliRun again = RunCli({"undo"}, program.Path());
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "確認: 元に戻すリネームはありません。\n");
  EXPECT_EQ(again.exit_status, 1);
}

TEST_F(JournalTest, TwoBatchesAreTakenBackNewestFirstAndDryRunChangesNothing) {
  AddDocument("a.pdf", "請求書");
  ASSERT_EQ(RunCli({"rename", "docs"}, program.Path()).exit_status, 0);
  AddDocument("b.pdf", "見積書");
  ASSERT_EQ(RunCli({"rename", "docs"}, program.Path()).exit_status, 0);

  const test_support::CliRun plan = RunCli({"undo", "--dry-run"}, program.Path());
  EXPECT_EQ(plan.out, Path("見積書.pdf") + "\t" + Path("b.pdf") + "\n");
  EXPECT_EQ(plan.exit_status, 0);
  EXPECT_EQ(Docs(), (Folder{{"報告書.pdf", "a.pdf"}, {"見積書.pdf", "b.pdf"}}));

  EXPECT_EQ(RunCli({"undo"}, program.Path()).out, plan.out);
  EXPECT_EQ(Docs(), (Folder{{"報告書.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}}));
  EXPECT_EQ(RunCli({"undo"}, program.Path()).out, Path("報告書.pdf") + "\t" + Path("a.pdf") + "\n");
  EXPECT_EQ(Docs(), (Folder{{"a.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}}));
}

// The file whose old name is taken stays under its new name, the other goes
// back; the batch counts as taken back.
TEST_F(JournalTest, AnOldNameTakenMeanwhileKeepsThatFileWhereItIs) {
  AddDocument("a.pdf", "請求書");
  AddDocument("b.pdf", "見積書");
  ASSERT_EQ(RunCli({"rename", "docs"}, program.Path()).exit_status, 0);
  AddDocument("new.pdf", "memo");
  std::filesystem::rename(test_support::FsPath(Path("new.pdf")), test_support::FsPath(Path("a.pdf")));

  const test_support::CliRun undo = RunCli({"undo"}, program.Path());
  EXPECT_EQ(undo.out, Path("見積書.pdf") + "\t" + Path("b.pdf") + "\n");
  EXPECT_EQ(undo.err, Path("報告書.pdf") + ": リネームに失敗しました: 旧 " + Path("報告書.pdf") + " → 新 " +
                          Path("a.pdf") + " (名前が既に使われています)\n");
  EXPECT_EQ(undo.exit_status, 1);
  EXPECT_EQ(Docs(), (Folder{{"報告書.pdf", "a.pdf"}, {"a.pdf", "new.pdf"}, {"b.pdf", "b.pdf"}}));
  EXPECT_EQ(RunCli({"undo"}, program.Path()).exit_status, 1);
  EXPECT_EQ(Docs(), (Folder{{"報告書.pdf", "a.pdf"}, {"a.pdf", "new.pdf"}, {"b.pdf", "b.pdf"}}));
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenStopsTheBatchBeforeItsFirstRenaming) {
  AddDocument("a.pdf", "請求書");
  program.MakeFolder(files::kJournalFileName);  // no file can be opened there
  const test_support::CliRun run = RunCli({"rename", "docs"}, program.Path());
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, test_support::kNoDeviceRowNotice + "Error: 履歴ファイル " + JournalPath() + " に書き込めません。\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(Docs(), (Folder{{"a.pdf", "a.pdf"}}));
}

struct SimulatedCrash : std::runtime_error {
  SimulatedCrash() : std::runtime_error("killed") {}
};

// The program ends right after the second record: before its renaming, or
// after it and before the mark. Undo reads what happened from the files.
TEST_F(JournalTest, AProgramKilledInTheMiddleOfABatchLeavesAJournalUndoReads) {
  struct Row {
    const char* name;
    bool renamed_before_the_end;
    Folder after_crash;
    std::string undo_out;
  };
  const Row rows[] = {
      {"before its renaming", false, {{"x.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}, {"c.pdf", "c.pdf"}}, "x.pdf\ta.pdf\n"},
      {"after its renaming", true, {{"x.pdf", "a.pdf"}, {"y.pdf", "b.pdf"}, {"c.pdf", "c.pdf"}},
       "y.pdf\tb.pdf\nx.pdf\ta.pdf\n"},
  };
  for (const Row& row : rows) {
    std::filesystem::remove_all(test_support::FsPath(program.Join("docs")));
    std::filesystem::remove(test_support::FsPath(JournalPath()));
    program.MakeFolder("docs");
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) AddDocument(name, "memo");
    int records = 0;
    files::SetAfterMoveRecordHookForTesting([&] {
      if (++records < 2) return;
      if (row.renamed_before_the_end) {
        std::filesystem::rename(test_support::FsPath(Path("b.pdf")), test_support::FsPath(Path("y.pdf")));
      }
      throw SimulatedCrash();
    });
    {
      files::JournalBatch batch(JournalPath(), "rename");
      EXPECT_EQ(batch.Rename(Path("a.pdf"), Path("x.pdf")), files::JournalBatch::Outcome::kRenamed);
      EXPECT_THROW(batch.Rename(Path("b.pdf"), Path("y.pdf")), SimulatedCrash);
    }
    files::SetAfterMoveRecordHookForTesting(nullptr);
    EXPECT_EQ(Docs(), row.after_crash) << row.name;

    const test_support::CliRun undo = RunCli({"undo"}, program.Path());
    std::string expected;
    for (std::size_t start = 0; start < row.undo_out.size();) {
      const std::size_t tab = row.undo_out.find('\t', start);
      const std::size_t end = row.undo_out.find('\n', tab);
      expected += Path(row.undo_out.substr(start, tab - start)) + "\t" +
                  Path(row.undo_out.substr(tab + 1, end - tab - 1)) + "\n";
      start = end + 1;
    }
    EXPECT_EQ(undo.out, expected) << row.name;
    EXPECT_EQ(undo.exit_status, 0) << row.name;
    EXPECT_EQ(Docs(), (Folder{{"a.pdf", "a.pdf"}, {"b.pdf", "b.pdf"}, {"c.pdf", "c.pdf"}})) << row.name;
  }
}

// When a batch begins, the journal keeps the newest batches; the newest can
// still be taken back.
TEST_F(JournalTest, TheJournalKeepsTheNewestBatches) {
  AddDocument("a.pdf", "memo");
  const std::size_t batches = files::kJournalBatches + 5;
  for (std::size_t index = 0; index < batches; ++index) {
    files::JournalBatch batch(JournalPath(), "rename");
    const bool even = index % 2 == 0;
    ASSERT_EQ(batch.Rename(Path(even ? "a.pdf" : "b.pdf"), Path(even ? "b.pdf" : "a.pdf")),
              files::JournalBatch::Outcome::kRenamed);
    batch.End();
  }
  const std::string journal = test::ReadFileBytes(JournalPath());
  std::size_t batch_records = 0;
  for (std::size_t at = journal.find("\nbatch\t"); at != std::string::npos; at = journal.find("\nbatch\t", at + 1)) {
    ++batch_records;
  }
  EXPECT_EQ(batch_records, files::kJournalBatches);
  EXPECT_EQ(journal.find("\nbatch\t5\t"), std::string::npos);
  EXPECT_NE(journal.find("\nbatch\t6\t"), std::string::npos);
  const files::UndoPlan plan = files::PlanUndo(JournalPath());
  EXPECT_EQ(plan.batch, batches);
  ASSERT_EQ(plan.items.size(), 1u);
  EXPECT_EQ(plan.items[0].new_path, Path("b.pdf"));
  EXPECT_EQ(plan.items[0].old_path, Path("a.pdf"));
  EXPECT_EQ(Docs(), (Folder{{"b.pdf", "a.pdf"}}));
}

#ifndef _WIN32
// A Linux name may hold a tab: the journal keeps it, and undo gives it back
// (a new name with a control byte would be refused, an old one is not).
TEST_F(JournalTest, ANameWithATabGoesBackToIt) {
  AddDocument("a\tb.pdf", "請求書");
  ASSERT_EQ(RunCli({"rename", "docs"}, program.Path()).exit_status, 0);
  EXPECT_EQ(Docs(), (Folder{{"報告書.pdf", "a\tb.pdf"}}));
  const test_support::CliRun undo = RunCli({"undo"}, program.Path());
  EXPECT_EQ(undo.out, Path("報告書.pdf") + "\t" + Path("a\\x09b.pdf") + "\n");
  EXPECT_EQ(undo.exit_status, 0) << undo.err;
  EXPECT_EQ(Docs(), (Folder{{"a\tb.pdf", "a\tb.pdf"}}));
}
#endif

// Any byte may stand in a Linux path; the journal's fields give each back.
TEST(JournalPathFieldTest, EveryPathReadsBackAsItWasWritten) {
  struct Row {
    std::string path;
    std::string field;
  };
  const Row rows[] = {
      {"/scans/請求書 2024.pdf", "/scans/請求書 2024.pdf"},
      {"C:\\scans\\a.pdf", "C:\\scans\\a.pdf"},
      {"/a\tb\nc\rd.pdf", "/a%09b%0Ac%0Dd.pdf"},
      {"/100%.pdf", "/100%25.pdf"},
      {"/raw\x90\xBF.pdf", "/raw%90%BF.pdf"},
      {"/del\x7F.pdf", "/del%7F.pdf"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(files::PathField(row.path), row.field);
    std::string back;
    ASSERT_TRUE(files::ReadPathField(row.field, back)) << row.field;
    EXPECT_EQ(back, row.path);
  }
  std::string ignored;
  for (const char* broken : {"/a%", "/a%4", "/a%G0", ""}) EXPECT_FALSE(files::ReadPathField(broken, ignored)) << broken;
}

}  // namespace
