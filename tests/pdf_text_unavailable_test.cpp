// The general text row in a build without poppler: no text, and one message
// per document that tells why, through the window's own message path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "extract/extract.h"
#include "extract/pdf_text_profile.h"
#include "res/resource.h"
#include "tests/support/cli_run.h"
#include "tests/support/extract_run.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;

// The general text row and the recognition row alike.
TEST(PdfTextUnavailable, EachDocumentGivesNoTextAndOneMessage) {
  // The page does hold text, so an empty result below comes from the build and not from a blank
  // document.
  const std::string document = test_support::TextLayerDocument({Sjis("請求書")});
  for (const int profile : {extract::PROFILE_PDF_TEXT, extract::PROFILE_OCR}) {
    // Bytes that are no PDF, and no bytes at all, must give the same message as a real document,
    // not a parse failure.
    for (const std::string& bytes : {document, std::string("not a PDF"), std::string()}) {
      const test_support::ExtractRun run = test_support::RunExtract(bytes, profile);
      EXPECT_EQ(run.text, "");
      // Stops here when there is no message, as the next lines read messages[0].
      ASSERT_EQ(run.messages.size(), 1u);
      EXPECT_EQ(run.messages[0].caption, "Error");
      EXPECT_EQ(run.messages[0].text, extract::PdfTextUnavailableMessage().text);
    }
  }
  // The loop compares the message with its own source, so only this line pins the wording; the
  // text is held in CP932 and converted to match the UTF-8 literal.
  EXPECT_EQ(encoding::Cp932ToUtf8(extract::PdfTextUnavailableMessage().text).text,
            "この版では汎用テキスト抽出を使えません。");
}

TEST(PdfTextUnavailable, CommandLineSaysSoForEveryDocument) {
  test::TempDir program;
  program.MakeFolder("docs");
  // The keyword stands in both documents: had their text been read, the names below would change
  // instead of staying a.pdf and b.pdf.
  program.WriteFile("kestrune.csv", Sjis("請求書,x\r\n"));
  program.WriteFile("docs/a.pdf", test_support::TextLayerDocument({Sjis("請求書")}));
  program.WriteFile("docs/b.pdf", test_support::TextLayerDocument({Sjis("請求書")}));
  const test_support::CliRun run = test_support::RunCli({"names", "--profile", "5", "docs"}, program.Path());
  EXPECT_EQ(run.out, "a.pdf\ta.pdf\nb.pdf\tb.pdf\n");
  EXPECT_EQ(run.err, "a.pdf: Error: この版では汎用テキスト抽出を使えません。\n"
                     "b.pdf: Error: この版では汎用テキスト抽出を使えません。\n");
  // The status is 1 even though both documents still got their line on standard output.
  EXPECT_EQ(run.exit_status, 1);
}

class PdfTextUnavailableWindowTest : public test::DialogTest {};

TEST_F(PdfTextUnavailableWindowTest, TheWindowShowsTheMessage) {
  program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\nSCANNER=5\r\n");
  program_dir.MakeFolder("scans");
  program_dir.WriteFile("scans/a.pdf", test_support::TextLayerDocument({Sjis("請求書")}));
  RunMainWindow([&](CRenameDlg& dialog) {
    // The second LVIS_SELECTED is the mask: only the selection bit of row 0 changes.
    dialog.m_renameList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    dialog.GetDlgItem(IDC_VIEW_TEXT)->UserClick();
  });
  // Comparing the whole list also fails on a second message.
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Error: この版では汎用テキスト抽出を使えません。"}));
}

}  // namespace
