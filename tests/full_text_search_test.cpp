// The full-text search: the search dialog, F3, the stored word and the
// search position, and how the word is matched against the text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "res/resource.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;
using test::DialogTest;
using test_support::TextLayerDocument;

std::vector<int> SelectedItems(const CListCtrl& list) {
  std::vector<int> items;
  for (int item = list.GetNextItem(-1, LVNI_SELECTED); item != -1; item = list.GetNextItem(item, LVNI_SELECTED)) {
    items.push_back(item);
  }
  return items;
}

enum class Opening { F3, CtrlF, Menu };

class SearchTest : public DialogTest {
 protected:
  // The user of the next search dialog: notes the word it opened with, types
  // `word` and presses OK, or Cancel.
  void QueueDialog(const std::string& word, bool press_ok = true) {
    backend.QueueModal([this, word, press_ok](CDialog& dialog) {
      ui::Control* edit = dialog.GetDlgItem(IDC_SEARCH_WORD);
      words_shown.push_back(edit->GetText().str());
      edit->UserEditText(word);
      dialog.SendCommand(press_ok ? IDOK : IDCANCEL, BN_CLICKED);
    });
  }

  void Open(CRenameDlg& dialog, Opening opening) {
    backend.SetControlDown(opening == Opening::CtrlF);
    switch (opening) {
      case Opening::F3: dialog.m_renameList.Control()->UserKeyDown(VK_F3); break;
      case Opening::CtrlF: dialog.m_renameList.Control()->UserKeyDown('F'); break;
      case Opening::Menu: dialog.SendCommand(ID_FULL_TEXT_SEARCH, 0); break;
    }
    backend.SetControlDown(false);
  }

  void Search(CRenameDlg& dialog, const std::string& word) {
    QueueDialog(word);
    Open(dialog, Opening::Menu);
  }

  static void PressF3(CRenameDlg& dialog) { dialog.m_renameList.Control()->UserKeyDown(VK_F3); }

  // Writes the documents in list order (doc0.pdf, doc1.pdf, ...) into
  // "scans", the target folder of the next main window.
  void WriteDocuments(const std::vector<std::vector<std::string>>& texts) {
    program_dir.MakeFolder("scans");
    for (size_t item = 0; item < texts.size(); ++item) {
      program_dir.WriteFile(DocumentName(item), TextLayerDocument(texts[item]));
    }
    program_dir.WriteFile("kestrune.ini", "[CONFIG]\r\nTARGET_FOLDER=scans\r\n");
  }

  static std::string DocumentName(size_t item) { return "scans/doc" + std::to_string(item) + ".pdf"; }

  std::vector<std::string> words_shown;
};

// Seven documents: the invoice word in items 2 and 5, the estimate word in
// items 1 and 5.
class SevenDocumentsTest : public SearchTest {
 protected:
  SevenDocumentsTest() {
    WriteDocuments({{"cover"}, {estimate}, {"No. 12", invoice}, {"memo"}, {"letter"}, {estimate, invoice}, {"end"}});
  }
  const std::string invoice = Sjis("請求書");
  const std::string estimate = Sjis("見積書");
};

TEST_F(SevenDocumentsTest, DialogThenF3StopsAtTheEndAndStartsOverAtTheTop) {
  RunMainWindow([&](CRenameDlg& dialog) {
    ui::ListView& list = *dialog.m_renameList.Control();
    list.UserSetStates(0, LVIS_SELECTED);
    list.UserSetStates(6, LVIS_SELECTED | LVIS_FOCUSED);

    Search(dialog, invoice);
    EXPECT_EQ(SelectedItems(dialog.m_renameList), std::vector<int>{2});
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    EXPECT_EQ(backend.VisibleRow(list), 2);
    EXPECT_EQ(dialog.m_search.m_lastHit, 2);

    // The search goes on after the last hit, not after a row selected by hand.
    list.UserSetStates(2, 0);
    list.UserSetStates(6, LVIS_SELECTED | LVIS_FOCUSED);
    PressF3(dialog);
    EXPECT_EQ(SelectedItems(dialog.m_renameList), std::vector<int>{5});
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 5);
    EXPECT_EQ(backend.VisibleRow(list), 5);

    // The end of the list: the selection is cleared, the status line says
    // so, the position is reset.
    PressF3(dialog);
    EXPECT_TRUE(SelectedItems(dialog.m_renameList).empty());
    EXPECT_EQ(dialog.StatusText().str(), "\"" + invoice + Sjis("\" は見つかりませんでした"));
    EXPECT_EQ(dialog.m_search.m_lastHit, -1);

    PressF3(dialog);
    EXPECT_EQ(SelectedItems(dialog.m_renameList), std::vector<int>{2});
    EXPECT_EQ(dialog.m_search.m_lastHit, 2);
    EXPECT_EQ(dialog.StatusText().str(), "");
  });
  EXPECT_TRUE(MessageLines().empty());
  EXPECT_EQ(words_shown, std::vector<std::string>{""});
}

TEST_F(SevenDocumentsTest, SameWordContinuesAfterTheHitAnotherWordStartsAtTheTop) {
  RunMainWindow([&](CRenameDlg& dialog) {
    Search(dialog, invoice);
    EXPECT_EQ(dialog.m_search.m_lastHit, 2);
    // Cancel keeps the word and the position.
    QueueDialog(estimate, /*press_ok=*/false);
    Open(dialog, Opening::CtrlF);
    EXPECT_EQ(dialog.m_search.m_lastHit, 2);
    Search(dialog, invoice);
    EXPECT_EQ(SelectedItems(dialog.m_renameList), std::vector<int>{5});
    // From the top, not from after item 5.
    Search(dialog, estimate);
    EXPECT_EQ(SelectedItems(dialog.m_renameList), std::vector<int>{1});
    EXPECT_EQ(dialog.m_search.m_word, estimate);
  });
  // Every dialog opens with the word stored at that moment.
  EXPECT_EQ(words_shown, (std::vector<std::string>{"", invoice, invoice, invoice}));
}

TEST_F(SevenDocumentsTest, F3WithoutAWordOpensTheDialogAndSearches) {
  RunMainWindow([&](CRenameDlg& dialog) {
    QueueDialog(estimate);
    PressF3(dialog);
    EXPECT_EQ(SelectedItems(dialog.m_renameList), std::vector<int>{1});
    PressF3(dialog);
    EXPECT_EQ(SelectedItems(dialog.m_renameList), std::vector<int>{5});
  });
  EXPECT_EQ(words_shown.size(), 1u);
}

struct EndingCase {
  const char* name;
  Opening opening;
  std::string typed;
  bool press_ok;
  friend void PrintTo(const EndingCase& row, std::ostream* out) { *out << row.name; }
};

class DialogEndingTest : public SevenDocumentsTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(DialogEndingTest, ReadsNoDocumentAndChangesNothing) {
  const EndingCase& row = GetParam();
  RunMainWindow([&](CRenameDlg& dialog) {
    // A search that read any document would meet this one and say so.
    std::remove(program_dir.Join(DocumentName(0)).c_str());
    dialog.m_renameList.Control()->UserSetStates(3, LVIS_SELECTED | LVIS_FOCUSED);
    dialog.m_search.m_lastHit = 4;
    QueueDialog(row.typed, row.press_ok);
    Open(dialog, row.opening);
    EXPECT_EQ(SelectedItems(dialog.m_renameList), std::vector<int>{3});
    EXPECT_EQ(dialog.m_search.m_word, "");
    EXPECT_EQ(dialog.m_search.m_lastHit, 4);
  });
  EXPECT_EQ(words_shown.size(), 1u);
  EXPECT_TRUE(MessageLines().empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, DialogEndingTest,
                         ::testing::Values(EndingCase{"F3Cancel", Opening::F3, "", false},
                                           EndingCase{"F3EmptyWord", Opening::F3, "", true},
                                           EndingCase{"MenuCancelWithTypedWord", Opening::Menu, "memo", false},
                                           EndingCase{"CtrlFEmptyWord", Opening::CtrlF, "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A document that cannot be opened is passed over and named once the
// search has ended; a search of one document shows its message as it is.
TEST_F(SevenDocumentsTest, UnopenableDocumentIsPassedOverAndNamedAfterTheSearch) {
  RunMainWindow([&](CRenameDlg& dialog) {
    Search(dialog, invoice);
    const std::string missing = program_dir.Join(DocumentName(3));
    std::remove(missing.c_str());
    PressF3(dialog);
    EXPECT_EQ(dialog.m_search.m_lastHit, 5);
    EXPECT_EQ(SelectedItems(dialog.m_renameList), std::vector<int>{5});
    std::remove(program_dir.Join(DocumentName(6)).c_str());
    PressF3(dialog);
    EXPECT_EQ(dialog.m_search.m_lastHit, -1);
  });
  EXPECT_EQ(MessageLines(), (std::vector<std::string>{"確認: 1 件の文書を読めませんでした。\ndoc3.pdf: ファイルを開けません。",
                                                      "原因不明のエラー: ファイルを開けません。"}));
}

TEST_F(SearchTest, EmptyListEndsAtOnce) {
  WriteDocuments({});
  RunMainWindow([&](CRenameDlg& dialog) {
    Search(dialog, "word");
    EXPECT_EQ(dialog.m_search.m_lastHit, -1);
    EXPECT_EQ(dialog.m_search.m_word, "word");
  });
  EXPECT_TRUE(MessageLines().empty());
}

struct MatchCase {
  const char* name;
  std::vector<std::string> lines;  // the document's text, CP932
  std::string word;                // CP932
  bool add_newline;
  bool found;
  friend void PrintTo(const MatchCase& row, std::ostream* out) { *out << row.name; }
};

class MatchTest : public SearchTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTest, WordAgainstText) {
  const MatchCase& row = GetParam();
  WriteDocuments({{"no hit here"}, row.lines});
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.m_addNewline = row.add_newline;
    Search(dialog, row.word);
    EXPECT_EQ(SelectedItems(dialog.m_renameList), row.found ? std::vector<int>{1} : std::vector<int>{});
  });
  EXPECT_TRUE(MessageLines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Matching, MatchTest,
    ::testing::Values(
        // ア is 0x83 0x41: the one-byte word A matches its second byte.
        MatchCase{"OneByteWordInsideDoubleByteCharacter", {Sjis("ア")}, "A", true, true},
        MatchCase{"SameCase", {"an invoice"}, "invoice", true, true},
        MatchCase{"UpperCaseWordLowerCaseText", {"an invoice"}, "INVOICE", true, false},
        MatchCase{"FullWidthTextHalfWidthWord", {Sjis("ＩＮＶＯＩＣＥ")}, "INVOICE", true, false},
        MatchCase{"FullWidthWordAndText", {Sjis("ＩＮＶＯＩＣＥ")}, Sjis("ＩＮＶＯＩＣＥ"), true, true},
        MatchCase{"TextEndsAtItsFirstZeroByte", {std::string("AB\0CD", 5)}, "CD", true, false},
        MatchCase{"WordSplitByInsertedLineBreak", {Sjis("見"), Sjis("積")}, Sjis("見積"), true, false},
        MatchCase{"WordJoinedWithoutLineBreaks", {Sjis("見"), Sjis("積")}, Sjis("見積"), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct LongWordCase {
  const char* name;
  std::string word;
  std::string stored;
  friend void PrintTo(const LongWordCase& row, std::ostream* out) { *out << row.name; }
};

class LongWordTest : public SearchTest, public ::testing::WithParamInterface<LongWordCase> {};

// A word longer than 255 bytes is cut to 255 bytes, dropping a double-byte
// character that the cut would split.
TEST_P(LongWordTest, StoredAndSearched) {
  const LongWordCase& row = GetParam();
  WriteDocuments({{"short"}, {row.stored + "!"}});
  RunMainWindow([&](CRenameDlg& dialog) {
    Search(dialog, row.word);
    EXPECT_EQ(SelectedItems(dialog.m_renameList), std::vector<int>{1});
    EXPECT_EQ(dialog.m_search.m_word, row.stored);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LongWordTest,
    ::testing::Values(LongWordCase{"Exactly255", std::string(255, 'w'), std::string(255, 'w')},
                      LongWordCase{"CutTo255", std::string(300, 'w'), std::string(255, 'w')},
                      LongWordCase{"CutBeforeSplitCharacter", std::string(254, 'w') + Sjis("アイ"),
                                   std::string(254, 'w')},
                      LongWordCase{"CutAfterWholeCharacter", std::string(253, 'w') + Sjis("アイ"),
                                   std::string(253, 'w') + Sjis("ア")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
