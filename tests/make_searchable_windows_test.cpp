// [ 文字情報の埋め込み ] on Windows, whose worker has no qpdf: the window
// says that this build cannot write a text layer, asks nothing, and leaves
// the documents and the journal as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/journal.h"
#include "res/resource.h"
#include "tests/support/test_env.h"

namespace {

using test::DialogTest;

TEST_F(DialogTest, MakeSearchableSaysTheBuildCannot) {
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
  program_dir.MakeFolder("scans");
  program_dir.WriteFile("scans/a.pdf", "%PDF-1.4\n");
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.m_renameList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    dialog.SendCommand(ID_MAKE_SEARCHABLE, 0);
    dialog.m_renameList.SetItemState(0, 0, LVIS_SELECTED);
    dialog.SendCommand(ID_MAKE_SEARCHABLE, 0);  // none selected: still no question
  });
  const std::string unavailable = "Error: この版では文字情報の埋め込みを使えません。";
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{unavailable, unavailable}));
  EXPECT_EQ(program_dir.ReadFile("scans/a.pdf"), "%PDF-1.4\n");
  EXPECT_FALSE(program_dir.Exists(files::kJournalFileName));
}

}  // namespace
