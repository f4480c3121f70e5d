// The settings file: read key by key at start, written whole at the end.
#include <gtest/gtest.h>

#include <optional>

#include "settings/settings.h"
#include "res/resource.h"
#include "tests/support/test_env.h"

namespace {

// Checks the settings both ways: what the dialog holds after reading kestrune.ini, and the exact
// text it leaves there on closing. Each row of the table pairs an input file with the expected
// dialog state and the expected output, and one parameterised test runs them all: write the file,
// run the window, compare the members and controls, then compare the file. The later tests change
// settings through the controls, make the save fail, and call the number parsers directly.
struct SettingsCase {
  const char* name;
  std::optional<std::string> file;  // nothing: no settings file
  const char* folder;               // m_targetFolder after start
  int profile;                      // m_deviceProfile
  // Kept apart from profile because the two can differ: without a SCANNER key the profile is 0 but
  // nothing is selected (-1), while SCANNER=abc gives 0 for both. SCANNER=7 stays as the profile
  // and is written back, yet selects no row.
  int combo_selection;
  // Unsigned in memory but written as a signed number: 99999999999 is held at 4294967295 and goes
  // back as BUFFER=-1.
  std::uint32_t buffer;
  // 0, 1 and 2 are kept as read; 5 turns into 0, and the 0 is what gets written.
  int check_box;                    // the check box after start
  // Compared byte for byte: CRLF between lines even when the input used LF, a fixed key order, and
  // no line break after the last value.
  const char* written;              // the file after Esc
  // Last and defaulted, so that rows without a TIMEOUT can leave it out. DOCUMENT_TIMEOUT has no
  // field here; its row checks it through the written text alone.
  std::optional<std::uint32_t> timeout = std::nullopt;  // the TIMEOUT in force; nothing: absent
  friend void PrintTo(const SettingsCase& row, std::ostream* out) { *out << row.name; }
};

const SettingsCase kCases[] = {
    {"no file", std::nullopt, "", 0, -1, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=1"},
    {"section only", "[CONFIG]\r\n", "", 0, -1, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=1"},
    {"all keys", "[CONFIG]\r\nTARGET_FOLDER=scans\r\nSCANNER=2\r\nBUFFER=4096\r\nADD_NEWLINE=0\r\n", "scans",
     2, 2, 4096, 0, "[CONFIG]\r\nTARGET_FOLDER=scans\r\nSCANNER=2\r\nBUFFER=4096\r\nADD_NEWLINE=0"},
    {"case and blanks", "[config]\nscanner =  3 \n", "", 3, 3, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=3\r\nBUFFER=1048576\r\nADD_NEWLINE=1"},
    {"folder ERR is absent", "[CONFIG]\nTARGET_FOLDER=ERR\n", "", 0, -1, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=1"},
    {"scanner 5 is the general text row", "[CONFIG]\nSCANNER=5\n", "", 5, 5, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=5\r\nBUFFER=1048576\r\nADD_NEWLINE=1"},
    {"scanner 6 is the recognition row", "[CONFIG]\nSCANNER=6\n", "", 6, 6, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=6\r\nBUFFER=1048576\r\nADD_NEWLINE=1"},
    {"scanner 7 kept", "[CONFIG]\nSCANNER=7\n", "", 7, -1, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=7\r\nBUFFER=1048576\r\nADD_NEWLINE=1"},
    {"scanner abc is 0", "[CONFIG]\nSCANNER=abc\n", "", 0, 0, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=1"},
    {"buffer -1", "[CONFIG]\nBUFFER=-1\n", "", 0, -1, 4294967295u, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=-1\r\nADD_NEWLINE=1"},
    {"buffer above 32 bits", "[CONFIG]\nBUFFER=99999999999\n", "", 0, -1, 4294967295u, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=-1\r\nADD_NEWLINE=1"},
    {"buffer junk is 0", "[CONFIG]\nBUFFER=x1\n", "", 0, -1, 0, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=0\r\nADD_NEWLINE=1"},
    {"add newline 5 is off", "[CONFIG]\nADD_NEWLINE=5\n", "", 0, -1, 1048576, 0,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=0"},
    {"add newline 2 stays", "[CONFIG]\nADD_NEWLINE=2\n", "", 0, -1, 1048576, 2,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=2"},
    {"quoted folder", "[CONFIG]\nTARGET_FOLDER=\"my scans\"\n", "my scans", 0, -1, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=my scans\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=1"},
    {"other section ignored", "[OTHER]\nSCANNER=4\n[CONFIG]\nBUFFER=10\n", "", 0, -1, 10, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=10\r\nADD_NEWLINE=1"},
    // TIMEOUT goes back only when it was there, as a sixth line.
    {"timeout kept", "[CONFIG]\r\nTARGET_FOLDER=scans\r\nSCANNER=5\r\nBUFFER=4096\r\nADD_NEWLINE=0\r\nTIMEOUT=5",
     "scans", 5, 5, 4096, 0,
     "[CONFIG]\r\nTARGET_FOLDER=scans\r\nSCANNER=5\r\nBUFFER=4096\r\nADD_NEWLINE=0\r\nTIMEOUT=5", 5},
    {"timeout in lower case with blanks", "[CONFIG]\ntimeout = 90 \n", "", 0, -1, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=1\r\nTIMEOUT=90", 90},
    {"timeout 0 is the default", "[CONFIG]\nTIMEOUT=0\n", "", 0, -1, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=1\r\nTIMEOUT=20", 20},
    // DOCUMENT_TIMEOUT the same way, after TIMEOUT.
    {"document timeout kept", "[CONFIG]\nDOCUMENT_TIMEOUT=600\nTIMEOUT=5\n", "", 0, -1, 1048576, 1,
     "[CONFIG]\r\nTARGET_FOLDER=\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=1\r\nTIMEOUT=5\r\n"
     "DOCUMENT_TIMEOUT=600",
     5},
};

class SettingsTest : public test::DialogTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsTest, ReadAtStartAndWrittenAtClose) {
  const SettingsCase& row = GetParam();
  // A row with nullopt creates no file at all, which is a different start from a file without
  // keys.
  if (row.file) program_dir.WriteFile("kestrune.ini", *row.file);
  RunMainWindow([&](CRenameDlg& dialog) {
    EXPECT_EQ(dialog.m_targetFolder.str(), row.folder);
    EXPECT_EQ(dialog.GetDlgItem(IDC_TARGET_FOLDER)->GetText().str(), row.folder);
    EXPECT_EQ(dialog.m_deviceProfile, row.profile);
    EXPECT_EQ(dialog.m_deviceCombo.GetCurSel(), row.combo_selection);
    EXPECT_EQ(dialog.m_textBufferSize, row.buffer);
    EXPECT_EQ(dialog.GetDlgItem(IDC_ADD_NEWLINE)->GetCheck(), row.check_box);
    // Compares optionals, so an absent key (nullopt) is told apart from TIMEOUT=0, which yields
    // the default 20.
    EXPECT_EQ(dialog.m_timeoutSeconds, row.timeout);
  });
  // Has to wait until RunMainWindow has returned, since the file is written as the window closes.
  EXPECT_EQ(program_dir.ReadFile("kestrune.ini"), row.written);
  // Odd values such as BUFFER=x1 are taken without a message to the user.
  EXPECT_TRUE(backend.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and needs them distinct, so "buffer -1" becomes buffer__1. Two row
                           // names must not differ in punctuation alone.
                           std::string name = info.param.name;
                           for (char& c : name) {
                             // The cast matters because isalnum is undefined for a negative char.
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

class SettingsChangeTest : public test::DialogTest {};

TEST_F(SettingsChangeTest, DeviceRowAndCheckBoxChosenByTheUserAreWritten) {
  program_dir.MakeFolder("scans");
  RunMainWindow([&](CRenameDlg& dialog) {
    dialog.ComboBoxItem(IDC_DEVICE)->UserSelect(3);
    dialog.GetDlgItem(IDC_ADD_NEWLINE)->UserClick();
    dialog.GetDlgItem(IDC_TARGET_FOLDER)->UserEditText("scans");
    // Checked while the window is still open: the choices reach the members at once, not at the
    // save.
    EXPECT_EQ(dialog.m_deviceProfile, 3);
    EXPECT_EQ(dialog.m_addNewline, 0);
  });
  // No file existed before, so BUFFER, which the user did not touch, is written with its default.
  EXPECT_EQ(program_dir.ReadFile("kestrune.ini"),
            "[CONFIG]\r\nTARGET_FOLDER=scans\r\nSCANNER=3\r\nBUFFER=1048576\r\nADD_NEWLINE=0");
}

TEST_F(SettingsChangeTest, UnwritableFileShowsTheMessageAndExitsWithOne) {
  // A folder in the place of the file makes the write fail.
  program_dir.MakeFolder("kestrune.ini");
  CRenameDlg dialog;
  // Queued before DoModal, which would otherwise have nothing to close the window and so start the
  // save.
  backend.QueueModal([&](CDialog& window) { window.SendCommand(IDCANCEL, BN_CLICKED); });
  try {
    dialog.DoModal();
    // Reached only if DoModal returns. FAIL leaves the test at once, so the message check below is
    // then skipped.
    FAIL() << "the process was not ended";
  } catch (const ui::headless::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(MessageLines(), std::vector<std::string>{"Error: 設定ファイルの保存に失敗しました。"});
}

TEST(SettingsParse, AtoiAndStrtoulRules) {
  // Leading blanks are skipped, the sign is taken, and reading stops at the first character that
  // is no digit.
  EXPECT_EQ(settings::ParseInteger("  -12x"), -12);
  EXPECT_EQ(settings::ParseInteger("+7"), 7);
  // Too large for an int, so it is held at the largest one instead of wrapping.
  EXPECT_EQ(settings::ParseInteger("99999999999"), 2147483647);
  EXPECT_EQ(settings::ParseUnsigned("4294967295"), 4294967295u);
  // A minus sign negates modulo 2^32: 4294967296 - 4294967295 = 1.
  EXPECT_EQ(settings::ParseUnsigned("-4294967295"), 1u);
  EXPECT_EQ(settings::ParseUnsigned(" 12 "), 12u);
  EXPECT_EQ(settings::ParseUnsigned(""), 0u);
  // TIMEOUT: a positive atoi number, else the default.
  EXPECT_EQ(settings::ParseTimeout(" 7x"), 7u);
  // Neither -5 nor the 0 that "abc" parses to is positive, so both fall back.
  EXPECT_EQ(settings::ParseTimeout("-5"), settings::kDefaultTimeout);
  EXPECT_EQ(settings::ParseTimeout("abc"), settings::kDefaultTimeout);
  // A number ends where its text ends, or at a zero byte as a C string does;
  // nothing past the text is read.
  EXPECT_EQ(settings::ParseInteger(std::string_view("123", 2)), 12);
  EXPECT_EQ(settings::ParseInteger(std::string_view("-", 1)), 0);
  EXPECT_EQ(settings::ParseUnsigned(std::string_view("  ", 2)), 0u);
  // The literal is split so that the 3 does not join the octal escape as \03. The length 4 puts
  // that 3 inside the view, behind the zero byte, so the result 12 shows that the zero ends the
  // number.
  EXPECT_EQ(settings::ParseUnsigned(std::string_view("12\0" "3", 4)), 12u);
}

}  // namespace
