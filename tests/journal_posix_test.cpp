// The journal and undo against links planted on Linux, and a journal that
// meets the end of the room for its file: the journal itself a link, a link
// waiting under the name of a temporary copy, a folder reached through a
// link, a renamed file replaced by a link, a record cut short, a journal
// put in place of the one read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/undo.h"
#include "journal/journal_native.h"
#include "tests/support/cli_run.h"
#include "tests/support/journal_fixture.h"

namespace {

using test_support::RunCli;

class JournalLinkTest : public test_support::JournalFixture {
 protected:
  void Link(const std::string& target, const std::string& name) const {
    std::filesystem::create_symlink(target, test_support::FsPath(program.Join(name)));
  }
};

// Both the renaming and the undo refuse a journal that is a link, and the
// file it leads to is left as it was.
TEST_F(JournalLinkTest, AJournalThatIsALinkIsRefused) {
  AddDocument("a.pdf", "請求書");
  program.WriteFile("victim.txt", "secret\n");
  Link(program.Join("victim.txt"), files::kJournalFileName);
  const std::string refused = "履歴ファイル " + JournalPath() + " はシンボリックリンクのため使えません。\n";
  struct Row {
    std::vector<std::string> arguments;
    std::string err;
  };
  const Row rows[] = {{{"rename", "docs"}, test_support::kNoDeviceRowNotice + "Error: " + refused},
                     {{"undo"}, "Error: " + refused}};
  for (const Row& row : rows) {
    const test_support::CliRun run = RunCli(row.arguments, program.Path());
    EXPECT_EQ(run.out, "") << row.arguments[0];
    EXPECT_EQ(run.err, row.err) << row.arguments[0];
    EXPECT_EQ(run.exit_status, 1) << row.arguments[0];
    EXPECT_EQ(program.ReadFile("victim.txt"), "secret\n");
    EXPECT_EQ(Docs(), (Folder{{"a.pdf", "a.pdf"}}));
  }
}

// A link planted where the old temporary copy was made: the cut of the
// journal never writes through it, and the journal stays a file.
TEST_F(JournalLinkTest, TheCutOfTheJournalNeverWritesThroughAPlantedLink) {
  AddDocument("a.pdf", "memo");
  for (std::size_t index = 0; index < files::kJournalBatches; ++index) {
    files::JournalBatch batch(JournalPath(), "rename");
    const bool even = index % 2 == 0;
    ASSERT_EQ(batch.Rename(Path(even ? "a.pdf" : "b.pdf"), Path(even ? "b.pdf" : "a.pdf")),
              files::JournalBatch::Outcome::kRenamed);
    batch.End();
  }
  program.WriteFile("victim.txt", "secret\n");
  Link(program.Join("victim.txt"), std::string(files::kJournalFileName) + ".tmp");
  {
    files::JournalBatch batch(JournalPath(), "rename");
    ASSERT_EQ(batch.Rename(Path("a.pdf"), Path("b.pdf")), files::JournalBatch::Outcome::kRenamed);
    batch.End();
  }
  EXPECT_EQ(program.ReadFile("victim.txt"), "secret\n");
  EXPECT_FALSE(std::filesystem::is_symlink(test_support::FsPath(JournalPath())));
  EXPECT_EQ(files::PlanUndo(JournalPath()).batch, files::kJournalBatches + 1);
}

// A crafted journal's moves through links: the folder reached through one,
// or a link where the renamed file was. Nothing is moved.
TEST_F(JournalLinkTest, UndoFollowsNoLink) {
  program.WriteFile("secret.pdf", "secret");
  AddDocument("x.pdf", "memo");
  Link("docs", "through");
  Link(program.Join("secret.pdf"), "docs/l.pdf");
  struct Row {
    const char* name;
    std::string old_path, new_path;
  };
  const Row rows[] = {
      {"the folder a link", program.Join("through/a.pdf"), program.Join("through/x.pdf")},
      {"the entry a link", Path("a.pdf"), Path("l.pdf")},
  };
  for (const Row& row : rows) {
    program.WriteFile(files::kJournalFileName, "batch\t1\t2024-01-01 00:00:00\trename\nmove\t1\t1\t" +
                                                   files::PathField(row.old_path) + "\t" +
                                                   files::PathField(row.new_path) + "\ndone\t1\t1\nend\t1\n");
    const test_support::CliRun undo = RunCli({"undo"}, program.Path());
    EXPECT_EQ(undo.out, "") << row.name;
    EXPECT_EQ(undo.exit_status, 1) << row.name;
    EXPECT_NE(undo.err.find("リネームしたフォルダの通常のファイルではありません"), std::string::npos) << undo.err;
    EXPECT_EQ(Docs(), (Folder{{"l.pdf", "?"}, {"x.pdf", "x.pdf"}})) << row.name;
    EXPECT_EQ(program.ReadFile("secret.pdf"), "secret");
  }
}

// A record that does not fit (the file may not grow past a bound, as on a
// full disk) is cut back: the journal ends with its last whole line.
TEST_F(JournalLinkTest, ARecordThatDoesNotFitIsCutBackToTheLastWholeLine) {
  AddDocument("a.pdf", "memo");
  AddDocument("b.pdf", "memo");
  {
    files::JournalBatch batch(JournalPath(), "rename");
    ASSERT_EQ(batch.Rename(Path("a.pdf"), Path("x.pdf")), files::JournalBatch::Outcome::kRenamed);
    batch.End();
  }
  const std::string before = Journal();
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit bound = saved;
  bound.rlim_cur = before.size() + 40;  // the batch record fits, the move record does not
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &bound), 0);
  files::JournalBatch::Outcome outcome;
  {
    files::JournalBatch batch(JournalPath(), "rename");
    outcome = batch.Rename(Path("b.pdf"), Path("y.pdf"));
    batch.End();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(outcome, files::JournalBatch::Outcome::kNotRecorded);
  const std::string after = Journal();
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back(), '\n');
  EXPECT_EQ(after.find("\nmove\t2"), std::string::npos) << after;
  EXPECT_EQ(Docs(), (Folder{{"b.pdf", "b.pdf"}, {"x.pdf", "a.pdf"}}));
}

// The cut replaces the journal only while the path still names the file
// that was read and locked: a file put there meanwhile stays.
TEST_F(JournalLinkTest, TheCutReplacesOnlyTheJournalThatWasRead) {
  program.WriteFile(files::kJournalFileName, "batch\t1\tT\trename\n");
  files::journal_native::HeldJournal* held = files::journal_native::OpenLocked(JournalPath());
  ASSERT_NE(held, nullptr);
  program.WriteFile("other.txt", "another file\n");
  std::filesystem::rename(test_support::FsPath(program.Join("other.txt")), test_support::FsPath(JournalPath()));
  EXPECT_EQ(files::journal_native::ReplaceWith(held, JournalPath(), "cut\n"), files::journal_native::Replaced::kMoved);
  files::journal_native::UnlockAndClose(held);
  EXPECT_EQ(Journal(), "another file\n");
  EXPECT_EQ(Docs("."), (Folder{{"docs", "?"}, {"kestrune.csv", "?"}, {files::kJournalFileName, "?"}}));
}

}  // namespace
