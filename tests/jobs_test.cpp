// The engine's two jobs on their own, as every front end calls them: naming
// (one row per document, in list order, with its messages and why the name
// came out as it did; a cancel between rows) and the rename batch (the names
// as tried, the look before it, own names, a name another entry shows, one
// outcome per row, the journal).
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "jobs/naming.h"
#include "jobs/rename_batch.h"
#include "rules/clock.h"
#include "rules/rule_file.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;

// Fills only the parsed rules of the table; the other fields of RuleTable keep their defaults.
rules::RuleTable Rules(const std::string& file_bytes) {
  rules::RuleTable table;
  table.rules = rules::ParseRuleFile(file_bytes);
  return table;
}

// One document for each way a row can end: a.pdf gets a name that is taken, b.pdf cannot be
// loaded, c.pdf gets a name that is refused. Tests change `input` before they start the job.
class NamingJobTest : public ::testing::Test {
 protected:
  // The first rule joins its prefix with year, month and day; the second gives the day alone, so
  // its name is two characters long.
  NamingJobTest() : table(Rules(Sjis("請求書,請求_%TG%TM%TD\r\nXY,%TD\r\n"))) {
    folder.WriteFile("a.pdf", test_support::TextLayerDocument({"memo", Sjis("請求書 第3号"), "2008/12/10"}));
    folder.WriteFile("c.pdf", test_support::TextLayerDocument({"XY"}));
    // b.pdf is listed but not written to the folder, which makes it the row that fails to load.
    input.documents = {{folder.Join("a.pdf"), "a.pdf"}, {folder.Join("b.pdf"), "b.pdf"}, {folder.Join("c.pdf"), "c.pdf"}};
    // The input holds a pointer, so the table must outlive it; as the member declared earlier it
    // is destroyed later.
    input.rules = &table;
    // The month counts from zero and the year from 1900: 3 is April, 124 is 2024.
    input.date = rules::GenerationDate{24, 3, 124};  // 2024-04-24
    // With two workers a later document may be ready first, so the order of the rows is really put
    // to the test.
    input.reading.workers = 2;
  }

  test::TempDir folder;
  rules::RuleTable table;
  jobs::NamingInput input;
};

TEST_F(NamingJobTest, OneRowPerDocumentInListOrder) {
  input.explain = true;
  std::vector<jobs::NamedRow> rows;
  int started = 0;
  jobs::NamingHooks hooks;
  hooks.started = [&](const pipeline::DocumentPipeline& pipeline) {
    ++started;
    // The missing b.pdf counts too: the size is that of the list, not of the documents that load.
    EXPECT_EQ(pipeline.size(), 3u);
  };
  // A document that fails to load does not make the job return false; its row carries the failure.
  EXPECT_TRUE(jobs::GenerateNames(input, hooks, [&](jobs::NamedRow& row) { rows.push_back(row); }));
  EXPECT_EQ(started, 1);
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t index = 0; index < rows.size(); ++index) EXPECT_EQ(rows[index].index, index);

  // The date from the line of the keyword... not there: from the text, line 3.
  EXPECT_TRUE(rows[0].read());
  EXPECT_TRUE(rows[0].gave_text);
  EXPECT_TRUE(rows[0].taken);
  // The text's 2008/12/10 wins over the generation date 2024-04-24 set in the fixture.
  EXPECT_EQ(rows[0].generated_cp932, Sjis("請求_20081210"));
  ASSERT_EQ(rows[0].explanation.applied_rules.size(), 1u);
  // Rules are counted from 0 but text lines from 1: the keyword of rule 0 stands on the second
  // line, the date on the third.
  EXPECT_EQ(rows[0].explanation.applied_rules[0].rule, 0u);
  EXPECT_EQ(rows[0].explanation.applied_rules[0].line, 2u);
  ASSERT_TRUE(rows[0].explanation.applied_rules[0].date.has_value());
  EXPECT_EQ(rows[0].explanation.applied_rules[0].date->source, rules::DateSource::kText);
  EXPECT_EQ(rows[0].explanation.applied_rules[0].date_line, 3u);

  // Not there, so not loaded: its message, no name.
  EXPECT_FALSE(rows[1].loaded);
  EXPECT_FALSE(rows[1].read());
  EXPECT_FALSE(rows[1].messages.empty());
  EXPECT_FALSE(rows[1].gave_text);
  EXPECT_FALSE(rows[1].taken);

  // "24", the generation date's day: too short to be taken.
  EXPECT_TRUE(rows[2].read());
  // The only text is "XY", with no date in it, so the day falls back to the generation date. The
  // name is still reported in the row although it is not taken.
  EXPECT_EQ(rows[2].generated_cp932, "24");
  EXPECT_FALSE(rows[2].taken);
  ASSERT_EQ(rows[2].explanation.applied_rules.size(), 1u);
  EXPECT_EQ(rows[2].explanation.applied_rules[0].date->source, rules::DateSource::kGenerationDate);
}

TEST_F(NamingJobTest, NoExplanationUnlessAsked) {
  std::vector<jobs::NamedRow> rows;
  // The same input with `explain` left at its default: the name must come out the same, only the
  // explanation stays empty.
  jobs::GenerateNames(input, {}, [&](jobs::NamedRow& row) { rows.push_back(row); });
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].generated_cp932, Sjis("請求_20081210"));
  EXPECT_TRUE(rows[0].explanation.applied_rules.empty());
}

TEST_F(NamingJobTest, TakeNextThatGivesNothingEndsTheJobBetweenRows) {
  int taken = 0;
  jobs::NamingHooks hooks;
  // The hook stands between the job and the pipeline and is asked once for each row. The first
  // call passes on row 0; the second cancels the pipeline and gives nothing, which ends the job.
  hooks.take_next = [&](pipeline::DocumentPipeline& pipeline) -> std::optional<pipeline::DocumentResult> {
    if (++taken == 2) {
      pipeline.Cancel();
      return std::nullopt;
    }
    return pipeline.Next();
  };
  std::vector<std::size_t> rows;
  // False tells the caller that the job ended early; the row delivered before that stays valid.
  EXPECT_FALSE(jobs::GenerateNames(input, hooks, [&](jobs::NamedRow& row) { rows.push_back(row.index); }));
  EXPECT_EQ(rows, std::vector<std::size_t>{0});
  // After an empty answer the hook is not asked again.
  EXPECT_EQ(taken, 2);
}

TEST(GenerationDateNowTest, ComesFromTheClockThatTestsSet) {
  std::tm noon{};
  noon.tm_year = 108;
  noon.tm_mon = 11;
  noon.tm_mday = 10;
  // Noon keeps the day fixed even if mktime shifts the hour for daylight saving time.
  noon.tm_hour = 12;
  const std::time_t when = std::mktime(&noon);
  rules::SetTimeSource([when] { return when; });
  const rules::GenerationDate date = jobs::GenerationDateNow();
  // The time source is shared by the whole process, so it is reset before the checks and does not
  // leak into later tests.
  rules::SetTimeSource(nullptr);
  EXPECT_EQ(date.years_since_1900, 108);
  EXPECT_EQ(date.month_from_zero, 11);
  EXPECT_EQ(date.day_of_month, 10);
}

class RenameBatchJobTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder.Join(name); }

  // A row of `folder` whose names are plain text.
  jobs::RenameRow Row(const std::string& current, const std::string& renamed) const {
    // Plain ASCII has the same bytes in CP932 and UTF-8, so one string can serve as the shown name
    // and as part of the path.
    return jobs::RenameRow{current, Path(current), renamed, Path(renamed), true};
  }

  std::string Journal() const { return folder.Join("kestrune_history.txt"); }

  test::TempDir folder;
};

TEST_F(RenameBatchJobTest, NewNamesAsTried) {
  // Starts as true so that the first call has to write false, not just leave the flag alone.
  bool changed = true;
  // A ".PDF" inside the name, in capitals, is enough for the name to stay as it is, while "x"
  // below gets the extension added.
  EXPECT_EQ(jobs::NewNameAsTried("x.PDF.txt", folder.Path(), &changed), "x.PDF.txt");
  EXPECT_FALSE(changed);
  EXPECT_EQ(jobs::NewNameAsTried("x", folder.Path(), &changed), "x.pdf");
  EXPECT_TRUE(changed);
  // The 304 bytes asked for are shortened ahead of the extension, so the result still ends in
  // .pdf.
  const std::string fitted = jobs::NewNameAsTried(std::string(300, 'n') + ".pdf", folder.Path(), &changed);
  EXPECT_TRUE(changed);
  EXPECT_LT(fitted.size(), 300u);
  EXPECT_TRUE(fitted.ends_with(".pdf"));
}

TEST_F(RenameBatchJobTest, OneOutcomePerRowInTheirOrder) {
  // Each file holds its own first name as content, so the content shows later which document ended
  // up under which name.
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "held.pdf"}) folder.WriteFile(name, name);
  const std::vector<jobs::RenameRow> rows = {
      Row("a.pdf", "b.pdf"),       // b.pdf leaves its name only after this row: taken
      Row("b.pdf", "new.pdf"),     // renamed
      Row("c.pdf", "c.pdf"),       // keeps its name
      Row("held.pdf", "new.pdf"),  // new.pdf is row 1's by then
  };
  // The check foresees the batch in row order without renaming: row 0 meets b.pdf before row 1 has
  // moved it, and row 3 wants the name row 1 will have.
  const std::vector<files::NameProblem> problems = jobs::CheckBatch(rows, folder.Path());
  EXPECT_EQ(problems, (std::vector<files::NameProblem>{files::NameProblem::kTaken, files::NameProblem::kNone,
                                                        files::NameProblem::kNone, files::NameProblem::kDuplicate}));

  jobs::RenameBatch batch(Journal(), "rename", rows);
  std::vector<jobs::RenameOutcome> outcomes;
  std::vector<std::size_t> before;
  jobs::BatchHooks hooks;
  hooks.before_row = [&](std::size_t index) { before.push_back(index); };
  hooks.after_row = [&](std::size_t, const jobs::RowOutcome& outcome) {
    outcomes.push_back(outcome.outcome);
    if (outcome.outcome == jobs::RenameOutcome::kFailed) {
      EXPECT_EQ(outcome.error, EEXIST);
    }
  };
  // With an empty list of problems even the rows the check flagged are tried. Rows 0 and 3 fail
  // with EEXIST, the rows after a failure still run, and the batch as a whole returns true.
  EXPECT_TRUE(jobs::RunRenameBatch(batch, rows, {}, hooks));
  batch.End();
  EXPECT_EQ(before, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(outcomes, (std::vector<jobs::RenameOutcome>{jobs::RenameOutcome::kFailed, jobs::RenameOutcome::kRenamed,
                                                         jobs::RenameOutcome::kRenamed,
                                                         jobs::RenameOutcome::kFailed}));
  // Nothing replaced: every document under a name of its own.
  EXPECT_EQ(folder.ReadFile("a.pdf"), "a.pdf");
  EXPECT_EQ(folder.ReadFile("new.pdf"), "b.pdf");
  EXPECT_EQ(folder.ReadFile("c.pdf"), "c.pdf");
  EXPECT_EQ(folder.ReadFile("held.pdf"), "held.pdf");
  // One move of the journal for each row that left its name, none for the own name.
  const std::string journal = folder.ReadFile("kestrune_history.txt");
  std::size_t moves = 0;
  // `at` is the start of a line. Without the break below, a last line with no newline would give
  // npos + 1, which wraps to 0 and starts the count over without end.
  for (std::size_t at = 0; at < journal.size(); at = journal.find('\n', at) + 1) {
    moves += journal.compare(at, 5, "move\t") == 0 ? 1 : 0;
    if (journal.find('\n', at) == std::string::npos) break;
  }
  // Rows 0, 1 and 3 make the three, though only row 1 was renamed: a move record stands for an
  // attempt, not for a success.
  EXPECT_EQ(moves, 3u) << journal;
}

TEST_F(RenameBatchJobTest, FlaggedRowsPassedOverAndCancelStopsBetweenRows) {
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) folder.WriteFile(name, name);
  const std::vector<jobs::RenameRow> rows = {Row("a.pdf", "x.pdf"), Row("b.pdf", "y.pdf"), Row("c.pdf", "z.pdf")};
  // One entry for each row, by position. No x.pdf exists, so row 0 is passed over because of its
  // flag alone.
  const std::vector<files::NameProblem> skipped = {files::NameProblem::kTaken, files::NameProblem::kNone,
                                                   files::NameProblem::kNone};
  jobs::RenameBatch batch(Journal(), "window", rows);
  std::vector<std::size_t> tried, passed_over;
  jobs::BatchHooks hooks;
  // Becomes true once row 1 has been tried. The passed-over row 0 does not count, because
  // after_row is not called for it.
  hooks.cancelled = [&] { return tried.size() == 1; };
  hooks.passed_over = [&](std::size_t index) { passed_over.push_back(index); };
  hooks.after_row = [&](std::size_t index, const jobs::RowOutcome&) { tried.push_back(index); };
  // A cancel returns true as well, so the result does not tell whether all rows were tried.
  EXPECT_TRUE(jobs::RunRenameBatch(batch, rows, skipped, hooks));
  batch.End();
  EXPECT_EQ(passed_over, std::vector<std::size_t>{0});
  EXPECT_EQ(tried, std::vector<std::size_t>{1});
  EXPECT_TRUE(folder.Exists("a.pdf"));
  EXPECT_TRUE(folder.Exists("y.pdf"));
  EXPECT_TRUE(folder.Exists("c.pdf"));
}

TEST_F(RenameBatchJobTest, NotRepresentableAndNameShownByAnotherEntryAreNeverTried) {
  for (const char* name : {"a.pdf", "b.pdf", "odd.pdf"}) folder.WriteFile(name, name);
  // An entry whose real name is not the plain form of the text the list
  // shows for it (as a raw Shift_JIS name is).
  jobs::RenameRow odd = Row("odd.pdf", "odd.pdf");
  // Only the shown text changes; the paths still lead to odd.pdf, and no file named shown.pdf is
  // on the disk.
  odd.current_cp932 = "shown.pdf";
  odd.new_cp932 = "shown.pdf";
  jobs::RenameRow bad = Row("a.pdf", "x.pdf");
  // The flag alone decides: a.pdf exists and x.pdf is free, yet the row must end with EILSEQ.
  bad.representable = false;
  // The order matters: b.pdf asks for "shown.pdf" while the entry that shows this text is still in
  // place, so it is refused although the disk would allow it.
  const std::vector<jobs::RenameRow> rows = {bad, Row("b.pdf", "shown.pdf"), odd};
  jobs::RenameBatch batch(Journal(), "rename", rows);
  std::vector<jobs::RowOutcome> outcomes;
  jobs::BatchHooks hooks;
  hooks.after_row = [&](std::size_t, const jobs::RowOutcome& outcome) { outcomes.push_back(outcome); };
  EXPECT_TRUE(jobs::RunRenameBatch(batch, rows, {}, hooks));
  batch.End();
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].outcome, jobs::RenameOutcome::kNotRepresentable);
  EXPECT_EQ(outcomes[0].error, EILSEQ);
  EXPECT_EQ(outcomes[1].outcome, jobs::RenameOutcome::kTaken);
  EXPECT_EQ(outcomes[1].error, EEXIST);
  EXPECT_EQ(outcomes[2].outcome, jobs::RenameOutcome::kRenamed);  // its own name
  EXPECT_TRUE(folder.Exists("a.pdf"));
  EXPECT_TRUE(folder.Exists("b.pdf"));
  EXPECT_FALSE(folder.Exists("shown.pdf"));
}

TEST_F(RenameBatchJobTest, TextIsFreeOnceItsEntryIsRenamedAway) {
  for (const char* name : {"odd.pdf", "b.pdf"}) folder.WriteFile(name, name);
  jobs::RenameRow odd = Row("odd.pdf", "moved.pdf");
  odd.current_cp932 = "shown.pdf";
  // Here the odd entry goes first, so its shown text is free when b.pdf asks for it. The set of
  // shown names must therefore follow the batch row by row, not be fixed at its start.
  const std::vector<jobs::RenameRow> rows = {odd, Row("b.pdf", "shown.pdf")};
  jobs::RenameBatch batch(Journal(), "rename", rows);
  std::vector<jobs::RenameOutcome> outcomes;
  jobs::BatchHooks hooks;
  hooks.after_row = [&](std::size_t, const jobs::RowOutcome& outcome) { outcomes.push_back(outcome.outcome); };
  EXPECT_TRUE(jobs::RunRenameBatch(batch, rows, {}, hooks));
  batch.End();
  EXPECT_EQ(outcomes, (std::vector<jobs::RenameOutcome>{jobs::RenameOutcome::kRenamed, jobs::RenameOutcome::kRenamed}));
  EXPECT_EQ(folder.ReadFile("moved.pdf"), "odd.pdf");
  EXPECT_EQ(folder.ReadFile("shown.pdf"), "b.pdf");
}

}  // namespace
