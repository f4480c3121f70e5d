// The window's [ 文字情報の埋め込み ] over the headless backend, with the
// real worker over the project's generated scans: the selected documents
// only, or after the question all of them (いいえ does nothing); a document
// with text passed over, one that is no PDF failing into the one summary
// box; the status line; キャンセル during a document, which leaves it and
// those after it as they were and keeps the ones done; and [ 元に戻す ],
// which puts every original back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "jobs/searchable_batch.h"
#include "journal/journal.h"
#include "res/resource.h"
#include "tests/support/paths.h"
#include "tests/support/scan_pdf.h"
#include "tests/support/test_env.h"
#include "window/long_commands/command_clock.h"

namespace {

using namespace std::chrono_literals;

const std::string kQuestion =
    "確認: 全てのファイルに文字情報を埋め込みます\n"
    "(ファイル数によっては非常に時間がかかります)。\nよろしいですか？";

const test_support::ScanImage& Latin() {
  static const test_support::ScanImage image =
      test_support::ParsePgm(test::ReadFileBytes(KESTRUNE_SCAN_DIR "/latin.pgm")).value();
  return image;
}

std::string Utf8(const CString& cp932) { return encoding::Cp932ToUtf8(cp932.view()).text; }

// The text poppler's pdftotext reads in a file.
std::string PdfText(const std::string& path) {
  std::string output;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(::popen(("pdftotext '" + path + "' -").c_str(), "r"),
                                                             ::pclose);
  if (!pipe) return output;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;) output.append(chunk, got);
  return output;
}

using Folder = std::map<std::string, std::string>;

class MakeSearchableTest : public test::DialogTest {
 protected:
  MakeSearchableTest() {
    program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
    program_dir.MakeFolder("scans");
  }
  ~MakeSearchableTest() override { app::SetCommandTimeSource(nullptr); }

  // The scans as they are written before the command, by name.
  void WriteScans(const Folder& documents) {
    originals = documents;
    for (const auto& [name, bytes] : documents) program_dir.WriteFile("scans/" + name, bytes);
  }

  Folder Content() const {
    Folder content;
    for (const auto& entry : std::filesystem::directory_iterator(test_support::FsPath(program_dir.Join("scans")))) {
      content[test_support::Utf8Path(entry.path().filename())] = test::ReadFileBytes(test_support::Utf8Path(entry.path()));
    }
    return content;
  }

  // Each document either made searchable (its words read back, its
  // original kept beside it) or left byte for byte, and nothing else in
  // the folder.
  void ExpectSearchable(const std::vector<std::string>& searchable) const {
    const Folder content = Content();
    std::size_t expected_entries = 0;
    for (const auto& [name, original] : originals) {
      ++expected_entries;
      const bool made = std::find(searchable.begin(), searchable.end(), name) != searchable.end();
      const std::string kept = ".kestrune-original-" + name + ".orig";
      ASSERT_TRUE(content.contains(name)) << name;
      if (!made) {
        EXPECT_TRUE(content.at(name) == original) << name << " left as it was";
        EXPECT_FALSE(content.contains(kept)) << name;
        continue;
      }
      ++expected_entries;
      EXPECT_FALSE(content.at(name) == original) << name << " made searchable";
      EXPECT_NE(PdfText(program_dir.Join("scans/" + name)).find("INVOICE"), std::string::npos) << name;
      ASSERT_TRUE(content.contains(kept)) << name;
      EXPECT_TRUE(content.at(kept) == original) << name << "'s original kept";
    }
    EXPECT_EQ(content.size(), expected_entries) << "no temporary file left";
  }

  // After undo: each original at its name, byte for byte, and nothing
  // else: the searchable copies, untouched, are gone too.
  void ExpectOriginalsBack() const {
    const Folder after = Content();
    ASSERT_EQ(after.size(), originals.size());
    for (const auto& [name, original] : originals) {
      ASSERT_TRUE(after.contains(name)) << name;
      EXPECT_TRUE(after.at(name) == original) << name << " back byte for byte";
    }
  }

  Folder originals;
};

struct WhichCase {
  const char* name;
  std::vector<int> selected;  // rows selected; none: the question
  int answer;                 // to the question
  std::vector<std::string> made_searchable;
  std::vector<std::string> messages;
  std::string status;
  friend void PrintTo(const WhichCase& row, std::ostream* out) { *out << row.name; }
};

class MakeSearchableWhichTest : public MakeSearchableTest, public ::testing::WithParamInterface<WhichCase> {};

TEST_P(MakeSearchableWhichTest, TheSelectedDocumentsOrAfterTheQuestionAll) {
  const WhichCase& row = GetParam();
  WriteScans({{"a.pdf", test_support::ScanDocument({test_support::ImagePage(Latin())})},
              {"b.pdf", test_support::ScanDocument({test_support::ImagePage(Latin(), true)})},
              {"c.pdf", test_support::ScanDocument({test_support::TextLayerPage("Delivery note 2024")})},
              {"d.pdf", "this is not a PDF\n"}});
  if (row.selected.empty()) backend.QueueAnswer(row.answer);
  RunMainWindow([&](CRenameDlg& dialog) {
    ASSERT_EQ(dialog.m_renameList.GetItemCount(), 4);
    dialog.m_renameList.SetItemText(1, 0, "proposed");
    for (const int item : row.selected) dialog.m_renameList.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    dialog.SendCommand(ID_MAKE_SEARCHABLE, 0);
    EXPECT_EQ(Utf8(dialog.StatusText()), row.status);
    // The names stay, and so does the proposed one.
    EXPECT_EQ(Utf8(dialog.m_renameList.GetItemText(1, 0)), "proposed");
    EXPECT_EQ(Utf8(dialog.m_renameList.GetItemText(1, 1)), "b.pdf");
  });
  EXPECT_EQ(MessageLines(), row.messages);
  ExpectSearchable(row.made_searchable);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, MakeSearchableWhichTest,
    ::testing::Values(
        WhichCase{"SelectedOnly", {0, 2}, 0, {"a.pdf"}, {},
                  "1 件に文字情報を埋め込みました、1 件は文字情報があるため飛ばしました"},
        WhichCase{"NoneSelectedNo", {}, IDNO, {}, {kQuestion}, ""},
        WhichCase{"NoneSelectedYes", {}, IDYES, {"a.pdf", "b.pdf"},
                  {kQuestion, "確認: 1 件の文書に文字情報を埋め込めませんでした。\n"
                              "d.pdf: PDFの解析に失敗しました。"},
                  "2 件に文字情報を埋め込みました、1 件は文字情報があるため飛ばしました、"
                  "1 件は失敗しました"},
        // One document's failure comes in its own box, as generation shows it.
        WhichCase{"OneFailing", {3}, 0, {}, {"Error: PDFの解析に失敗しました。"},
                  "0 件に文字情報を埋め込みました、1 件は失敗しました"}),
    [](const auto& info) { return std::string(info.param.name); });

// キャンセル pressed once the first document is in place: the others,
// recognised or still being recognised, are left as they were (nothing of
// theirs is written), the first stays searchable; [ 元に戻す ] then takes it
// back.
TEST_F(MakeSearchableTest, CancelKeepsTheDocumentsDoneAndUndoPutsTheOriginalsBack) {
  const std::string scan = test_support::ScanDocument({test_support::ImagePage(Latin())});
  WriteScans({{"a.pdf", scan}, {"b.pdf", scan + "\n%b\n"}, {"c.pdf", scan + "\n%c\n"}});
  // Every reading of the command's clock after the first a second later:
  // the progress window opens at once.
  auto readings = std::make_shared<int>(0);
  app::SetCommandTimeSource(
      [readings] { return app::CommandClock::time_point{} + ((*readings)++ == 0 ? 0ms : 1000ms); });
  backend.PressWhenProgressReaches(1, IDCANCEL);
  backend.QueueAnswer(IDYES);  // all documents
  backend.QueueAnswer(IDYES);  // take back
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.SendCommand(ID_MAKE_SEARCHABLE, 0);
    EXPECT_EQ(Utf8(dialog.StatusText()), "キャンセルしました (1 / 3)。1 件に文字情報を埋め込みました");
    ExpectSearchable({"a.pdf"});
    bool pages_shown = false;
    for (const ui::headless::ModelessView& view : backend.ModelessViews()) {
      const std::string pages = view.texts.size() > 1 ? Utf8(CString(view.texts[1])) : "";
      pages_shown = pages_shown || (pages.starts_with("文字認識しています (") && pages.ends_with(" ページ)"));
    }
    EXPECT_TRUE(pages_shown) << "the progress window shows the page under way";
    ASSERT_FALSE(backend.ModelessViews().empty());
    EXPECT_EQ(Utf8(CString(backend.ModelessViews().back().texts[0])), "文字情報を埋め込んでいます (1 / 3)");

    dialog.SendCommand(ID_UNDO_RENAME, 0);
  });
  EXPECT_EQ(MessageLines(),
            (std::vector<std::string>{kQuestion, "確認: 直前の文字情報の埋め込み (1 件) を元に戻しますか？"}));
  ExpectOriginalsBack();
}

// Two documents made searchable in one command are one batch of the
// journal: one [ 元に戻す ] puts both originals back.
TEST_F(MakeSearchableTest, OneUndoPutsBackEveryOriginalOfTheCommand) {
  const std::string scan = test_support::ScanDocument({test_support::ImagePage(Latin())});
  WriteScans({{"a.pdf", scan}, {"b.pdf", scan + "\n%b\n"}});
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    for (int item = 0; item < 2; ++item) dialog.m_renameList.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    dialog.SendCommand(ID_MAKE_SEARCHABLE, 0);
    EXPECT_EQ(Utf8(dialog.StatusText()), "2 件に文字情報を埋め込みました");
    ExpectSearchable({"a.pdf", "b.pdf"});
    dialog.SendCommand(ID_UNDO_RENAME, 0);
    EXPECT_EQ(dialog.m_renameList.GetItemCount(), 2);
  });
  EXPECT_EQ(MessageLines(), std::vector<std::string>{"確認: 直前の文字情報の埋め込み (2 件) を元に戻しますか？"});
  ExpectOriginalsBack();
}

// A searchable copy changed since it was made (where neither its size nor
// its time tell) is not removed by [ 元に戻す ]: it stays beside the
// original, and a box says so.
TEST_F(MakeSearchableTest, UndoKeepsAChangedCopyAndSaysSo) {
  WriteScans({{"a.pdf", test_support::ScanDocument({test_support::ImagePage(Latin())})}});
  backend.QueueAnswer(IDYES);
  backend.QueueAnswer(IDYES);
  std::string changed;
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.SendCommand(ID_MAKE_SEARCHABLE, 0);
    ExpectSearchable({"a.pdf"});
    test::ChangeKeepingSizeAndTime(program_dir.Join("scans/a.pdf"));
    changed = test::ReadFileBytes(program_dir.Join("scans/a.pdf"));
    dialog.SendCommand(ID_UNDO_RENAME, 0);
  });
  Folder after = Content();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_TRUE(after.at("a.pdf") == originals.at("a.pdf")) << "the original back";
  after.erase("a.pdf");
  const std::string copy = after.begin()->first;
  EXPECT_EQ(copy.rfind(".kestrune-searchable-", 0), 0u) << copy;
  EXPECT_TRUE(after.begin()->second == changed) << "the changed copy kept as it was";
  const std::vector<std::string> lines = MessageLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "確認: " + program_dir.Join("scans/" + copy) +
                              ": 文字情報を埋め込んだ後に変更されているため、このファイルは残しました。");
}

// A journal that cannot be written replaces nothing: the first document
// stays as it was, its new file is not left behind, and the batch stops
// (the second document, which would fail, is never tried).
TEST_F(MakeSearchableTest, AJournalThatCannotBeWrittenReplacesNothing) {
  WriteScans({{"a.pdf", test_support::ScanDocument({test_support::ImagePage(Latin())})},
              {"b.pdf", "this is not a PDF\n"}});
  program_dir.MakeFolder(files::kJournalFileName);
  backend.QueueAnswer(IDYES);
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.SendCommand(ID_MAKE_SEARCHABLE, 0);
    EXPECT_EQ(Utf8(dialog.StatusText()), "0 件に文字情報を埋め込みました");
  });
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{kQuestion, "Error: 履歴ファイル " +
                                                                     program_dir.Join(files::kJournalFileName) +
                                                                     " に書き込めません。"}));
  ExpectSearchable({});
}

// The job itself, on a few threads or on the caller's alone: every document
// done and handed back in list order, also with a budget smaller than any
// document, which has them read one at a time (the budget is handed out in
// list order, so the one in turn never waits for those after it).
struct BatchCase {
  const char* name;
  unsigned workers;
  std::uint64_t budget_bytes;
  friend void PrintTo(const BatchCase& row, std::ostream* out) { *out << row.name; }
};

class MakeSearchableBatchTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(MakeSearchableBatchTest, EveryDocumentInListOrder) {
  const BatchCase& row = GetParam();
  test::TempDir folder;
  const std::string scan = test_support::ScanDocument({test_support::ImagePage(Latin())});
  jobs::SearchableBatchInput input;
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
    folder.WriteFile(name, scan + "%" + name + "\n");
    input.native_paths.push_back(folder.Join(name));
  }
  input.workers = row.workers;
  input.budget_bytes = row.budget_bytes;
  input.journal_path = folder.Join(files::kJournalFileName);
  input.origin = std::string(jobs::kWindowSearchableOrigin);
  std::vector<std::size_t> rows;
  const std::size_t reached =
      jobs::MakeSearchableBatch(input, {}, [&](std::size_t index, const jobs::SearchableDocument& document) {
        EXPECT_EQ(document.outcome, jobs::SearchableOutcome::kMadeSearchable) << index;
        rows.push_back(index);
      });
  EXPECT_EQ(reached, 3u);
  EXPECT_EQ(rows, (std::vector<std::size_t>{0, 1, 2}));
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
    EXPECT_NE(PdfText(folder.Join(name)).find("INVOICE"), std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, MakeSearchableBatchTest,
                         ::testing::Values(BatchCase{"ThreeThreads", 3, pipeline::DefaultBudgetBytes()},
                                           BatchCase{"ThreeThreadsOneByteBudget", 3, 1},
                                           BatchCase{"CallersThreadAlone", 0, pipeline::DefaultBudgetBytes()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
