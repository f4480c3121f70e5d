// What undo refuses to take back, and the journal's records read and
// written under trouble: moves a crafted journal names outside the folder
// of its batch, a journal copied or moved with its folder, a file that is
// not the one renamed any more, a file gone (the batch still ends), two
// undos at once, a batch id at the top of its range, records that cannot be
// read, a record cut short.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "journal/journal.h"
#include "journal/undo.h"
#include "tests/support/cli_run.h"
#include "tests/support/journal_fixture.h"

namespace {

using test_support::RunCli;

// Moves or removes a folder that kestrune-cli worked in. Under Wine a
// program's working folder can stay in use for a moment after the program
// ended, so the test tries again for up to five seconds.
void RetryOnTheFolder(const std::string& what, const std::function<void(std::error_code&)>& step) {
  std::error_code error;
  for (int attempt = 0; attempt < 50; ++attempt) {
    error.clear();
    step(error);
    if (!error) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  FAIL() << "cannot " << what << ": " << error.message();
}
void MoveFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
  RetryOnTheFolder("move " + from.string(), [&](std::error_code& error) { std::filesystem::rename(from, to, error); });
}
void RemoveFolder(const std::filesystem::path& folder) {
  RetryOnTheFolder("remove " + folder.string(),
                   [&](std::error_code& error) { std::filesystem::remove_all(folder, error); });
}

class UndoSafetyTest : public test_support::JournalFixture {
 protected:
  // A journal of old form (no identities): each record a line.
  void WriteJournal(const std::vector<std::string>& records, bool last_line_feed = true) const {
    std::string text;
    for (const std::string& record : records) text += record + "\n";
    if (!last_line_feed) text.pop_back();
    program.WriteFile(files::kJournalFileName, text);
  }
  static std::string Move(std::uint64_t batch, int number, const std::string& old_path, const std::string& new_path) {
    return "move\t" + std::to_string(batch) + "\t" + std::to_string(number) + "\t" + files::PathField(old_path) + "\t" +
           files::PathField(new_path);
  }
  std::string Failure(const std::string& new_path, const std::string& old_path, const std::string& reason) const {
    return new_path + ": リネームに失敗しました: 旧 " + new_path + " → 新 " + old_path + " (" + reason + ")\n";
  }
  void RenameInBatch(const std::vector<std::pair<std::string, std::string>>& moves) const {
    files::JournalBatch batch(JournalPath(), "rename");
    for (const auto& [from, to] : moves) {
      ASSERT_EQ(batch.Rename(Path(from), Path(to)), files::JournalBatch::Outcome::kRenamed) << from;
    }
    batch.End();
  }
};

constexpr const char* kNotOfTheFolder = "リネームしたフォルダの通常のファイルではありません";

// A crafted journal's move that would take a file out of the folder, or a
// folder anywhere: the entry stays where it is.
TEST_F(UndoSafetyTest, OnlyRegularFilesOfTheBatchsFolderGoBack) {
  AddDocument("x.pdf", "memo");
  program.MakeFolder("docs/sub");
  struct Row {
    const char* name;
    std::string old_path, new_path;
  };
  const Row rows[] = {
      {"a file out of the folder", program.Join("out.pdf"), Path("x.pdf")},
      {"a file into a subfolder", Path("sub") + test::TempDir::kSeparator + "x.pdf", Path("x.pdf")},
      {"a folder", Path("old_sub"), Path("sub")},
  };
  for (const Row& row : rows) {
    WriteJournal({"batch\t1\t2024-01-01 00:00:00\trename", Move(1, 1, row.old_path, row.new_path), "done\t1\t1",
                  "end\t1"});
    const test_support::CliRun undo = RunCli({"undo"}, program.Path());
    EXPECT_EQ(undo.out, "") << row.name;
    EXPECT_EQ(undo.err, Failure(row.new_path, row.old_path, kNotOfTheFolder)) << row.name;
    EXPECT_EQ(undo.exit_status, 1) << row.name;
    EXPECT_EQ(Docs(), (Folder{{"sub", "?"}, {"x.pdf", "x.pdf"}})) << row.name;
    EXPECT_FALSE(program.Exists("out.pdf")) << row.name;
  }
}

// The program folder copied with its journal (cp -a) or moved: undo there
// takes back nothing, the original documents least of all, and says why.
TEST_F(UndoSafetyTest, AJournalCopiedOrMovedWithItsFolderTakesBackNothing) {
  AddDocument("a.pdf", "請求書");
  ASSERT_EQ(RunCli({"rename", "docs"}, program.Path()).exit_status, 0);
  const std::filesystem::path original = test_support::FsPath(program.Path());
  for (const bool copy : {true, false}) {
    const std::filesystem::path other = original.string() + (copy ? "-copy" : "-moved");
    if (copy) {
      std::filesystem::copy(original, other, std::filesystem::copy_options::recursive);
    } else {
      MoveFolder(original, other);
    }
    const std::string other_path = test_support::Utf8Path(other);
    const test_support::CliRun undo = RunCli({"undo"}, other_path);
    if (copy) {
      RemoveFolder(other);
    } else {
      MoveFolder(other, original);
    }
    EXPECT_EQ(undo.out, "") << copy;
    EXPECT_EQ(undo.err, "確認: 履歴ファイル " + other_path + test::TempDir::kSeparator + files::kJournalFileName +
                            " は別のフォルダで書かれたため、そのリネームは元に戻せません。\n")
        << copy;
    EXPECT_EQ(undo.exit_status, 1) << copy;
    EXPECT_EQ(Docs(), (Folder{{"報告書.pdf", "a.pdf"}})) << copy;
  }
  EXPECT_EQ(RunCli({"undo"}, program.Path()).exit_status, 0);
  EXPECT_EQ(Docs(), (Folder{{"a.pdf", "a.pdf"}}));
}

// After the renaming, another file took the new name, or the file was
// written to: it is not the file that was renamed, and stays.
TEST_F(UndoSafetyTest, AFileChangedSinceItsRenamingStays) {
  for (const bool replaced : {true, false}) {
    std::filesystem::remove_all(test_support::FsPath(program.Join("docs")));
    std::filesystem::remove(test_support::FsPath(JournalPath()));
    program.MakeFolder("docs");
    AddDocument("a.pdf", "請求書");
    ASSERT_EQ(RunCli({"rename", "docs"}, program.Path()).exit_status, 0);
    std::string changed = replaced ? "an unrelated file" : program.ReadFile("docs/報告書.pdf") + "more";
    if (replaced) std::filesystem::remove(test_support::FsPath(Path("報告書.pdf")));
    program.WriteFile("docs/報告書.pdf", changed);

    const test_support::CliRun undo = RunCli({"undo"}, program.Path());
    EXPECT_EQ(undo.out, "") << replaced;
    EXPECT_EQ(undo.err, Failure(Path("報告書.pdf"), Path("a.pdf"), "リネームの後に変更されています")) << replaced;
    EXPECT_EQ(undo.exit_status, 1) << replaced;
    EXPECT_EQ(program.ReadFile("docs/報告書.pdf"), changed) << replaced;
    EXPECT_FALSE(program.Exists("docs/a.pdf")) << replaced;
  }
}

// An undo that meets a file gone still ends its batch: the next undo takes
// the batch before it.
TEST_F(UndoSafetyTest, AFileGoneEndsTheUndoAndTheNextTakesTheBatchBefore) {
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) AddDocument(name, "memo");
  RenameInBatch({{"c.pdf", "z.pdf"}});
  RenameInBatch({{"a.pdf", "x.pdf"}, {"b.pdf", "y.pdf"}});
  std::filesystem::remove(test_support::FsPath(Path("y.pdf")));

  const test_support::CliRun first = RunCli({"undo"}, program.Path());
  EXPECT_EQ(first.out, Path("x.pdf") + "\t" + Path("a.pdf") + "\n");
  EXPECT_EQ(first.err, Failure(Path("y.pdf"), Path("b.pdf"), "ファイルが見つかりません"));
  EXPECT_EQ(first.exit_status, 1);
  EXPECT_NE(Journal().find("\nend\t3\n"), std::string::npos) << Journal();

  const test_support::CliRun second = RunCli({"undo"}, program.Path());
  EXPECT_EQ(second.out, Path("z.pdf") + "\t" + Path("c.pdf") + "\n");
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(second.exit_status, 0);
  EXPECT_EQ(Docs(), (Folder{{"a.pdf", "a.pdf"}, {"c.pdf", "c.pdf"}}));
}

// An undo of a batch another undo has taken back meanwhile writes nothing.
TEST_F(UndoSafetyTest, AnUndoThatFindsNothingLeftWritesNoBatch) {
  AddDocument("a.pdf", "memo");
  RenameInBatch({{"a.pdf", "x.pdf"}});
  const files::UndoPlan plan = files::PlanUndo(JournalPath());
  ASSERT_EQ(plan.items.size(), 1u);
  const auto report = [](const files::UndoItem&, files::UndoOutcome outcome, int, const files::ReleaseJournal&) {
    EXPECT_EQ(outcome, files::UndoOutcome::kRenamed);
    return true;
  };
  ASSERT_TRUE(files::TakeBack(JournalPath(), plan, report));
  const std::string after_first = Journal();
  ASSERT_TRUE(files::TakeBack(JournalPath(), plan, report));
  EXPECT_EQ(Journal(), after_first);
}

// Two undos at once: the batch goes back once, neither reports a failure.
TEST_F(UndoSafetyTest, TwoUndosAtOnceTakeEachFileBackOnceWithoutFailures) {
  constexpr int kFiles = 400;
  std::vector<std::pair<std::string, std::string>> moves;
  for (int index = 0; index < kFiles; ++index) {
    const std::string name = "f" + std::to_string(index) + ".pdf";
    program.WriteFile("docs/" + name, name);
    moves.emplace_back(name, "g" + std::to_string(index) + ".pdf");
  }
  RenameInBatch(moves);
  test_support::CliProcess first({"undo"}, program.Path());
  test_support::CliProcess second({"undo"}, program.Path());
  EXPECT_EQ(first.Wait(std::chrono::seconds(60)), 0) << first.Err().substr(0, 400);
  EXPECT_EQ(second.Wait(std::chrono::seconds(60)), 0) << second.Err().substr(0, 400);
  EXPECT_EQ(first.Err() + second.Err(), "");
  const std::string out = first.Out() + second.Out();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), kFiles);
  for (int index = 0; index < kFiles; ++index) EXPECT_TRUE(program.Exists("docs/f" + std::to_string(index) + ".pdf"));
}

// A batch with the highest id there is: the next one is still told apart.
TEST_F(UndoSafetyTest, TheBatchAfterTheHighestIdIsStillItsOwn) {
  AddDocument("b.pdf", "memo");
  AddDocument("x.pdf", "memo");
  WriteJournal({"batch\t18446744073709551615\t2024-01-01 00:00:00\trename",
                Move(18446744073709551615ull, 1, Path("a.pdf"), Path("x.pdf")), "done\t18446744073709551615\t1",
                "end\t18446744073709551615"});
  RenameInBatch({{"b.pdf", "y.pdf"}});
  const files::UndoPlan plan = files::PlanUndo(JournalPath());
  EXPECT_NE(plan.batch, 0u);
  EXPECT_NE(plan.batch, 18446744073709551615ull);
  ASSERT_EQ(plan.items.size(), 1u);
  EXPECT_EQ(plan.items[0].new_path, Path("y.pdf"));
}

// Lines that are no record are passed over with a warning naming each; a
// last line without its line feed (a record being written) is passed over
// without one.
TEST_F(UndoSafetyTest, UnreadableRecordsAreSkippedWithAWarningNamingTheLine) {
  AddDocument("x.pdf", "memo");
  WriteJournal({"# remark", "batch\t1\t2024-01-01 00:00:00\trename", "batch\t18446744073709551616\tT\trename",
                Move(1, 1, Path("a.pdf"), Path("x.pdf")), "done\t1\tx", "frobnicate\t1", "done\t9\t1", "done\t1\t1",
                "end\t1", "batch\t2\t2024-01-01 00:00:00\trename"},
               false);
  const test_support::CliRun undo = RunCli({"undo"}, program.Path());
  std::string warnings;
  for (const int line : {3, 5, 6, 7}) {
    warnings += "確認: 履歴ファイル " + JournalPath() + " の " + std::to_string(line) + " 行目を読めないため、飛ばしました。\n";
  }
  EXPECT_EQ(undo.err, warnings);
  EXPECT_EQ(undo.out, Path("x.pdf") + "\t" + Path("a.pdf") + "\n");
  EXPECT_EQ(undo.exit_status, 0);
}

// A journal that ends in half a record (the disk was full): the next batch
// begins on a line of its own and can be taken back.
TEST_F(UndoSafetyTest, ABatchAfterHalfARecordCanBeTakenBack) {
  AddDocument("b.pdf", "memo");
  AddDocument("x.pdf", "memo");
  WriteJournal({"batch\t1\t2024-01-01 00:00:00\trename", Move(1, 1, Path("a.pdf"), Path("x.pdf")), "done\t1\t1",
                "end\t1", "move\t1\t2\t/hal"},
               false);
  RenameInBatch({{"b.pdf", "y.pdf"}});
  const files::UndoPlan plan = files::PlanUndo(JournalPath());
  ASSERT_EQ(plan.items.size(), 1u);
  EXPECT_EQ(plan.items[0].new_path, Path("y.pdf"));
  EXPECT_EQ(Journal().find("/hal"), std::string::npos);
}

}  // namespace
