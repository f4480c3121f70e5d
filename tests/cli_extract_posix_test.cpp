// kestrune-cli extract ends its process at once after the text is out
// (cli/main_posix.cpp): the text must still be flushed and checked first,
// so a text that cannot be written is a failure, on every row that ends so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

// The exit status of kestrune-cli run in `folder` with its stdout on
// /dev/full, where every write fails; -1 when it did not exit normally.
int StatusWritingToAFullDevice(const std::vector<std::string>& arguments, const std::string& folder) {
  const std::string program = KESTRUNE_CLI_PATH;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int full = open("/dev/full", O_WRONLY);
    if (full < 0 || dup2(full, 1) < 0 || chdir(folder.c_str()) != 0) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0) return -1;
  pid_t waited;
  while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CliExtractPosixTest, TextThatCannotBeWrittenIsAFailure) {
  if (std::string(KESTRUNE_CLI_PATH).empty()) GTEST_SKIP() << "kestrune-cli is not built";
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  test::TempDir folder;
  folder.WriteFile("plain.pdf", test_support::TextLayerDocument({"Invoice", "ABC"}));
  test_support::PdfStream text;
  text.data = "BT\n<496E766F696365> Tj\n0 Tc\nET\n";
  text.filter = test_support::StreamFilter::kFlate;
  folder.WriteFile("flate.pdf", test_support::OnePageDocument({}, {text}));
  struct Row {
    const char* profile;
    const char* file;
  };
  for (const Row& row : {Row{"0", "plain.pdf"}, Row{"3", "flate.pdf"}, Row{"2", "flate.pdf"}}) {
    EXPECT_EQ(StatusWritingToAFullDevice({"extract", "--profile", row.profile, row.file}, folder.Path()), 1)
        << "row " << row.profile;
  }
  // The same documents written where they can be: their text and status
  // 0, so the 1 above is the failed write's.
  for (const Row& row : {Row{"0", "plain.pdf"}, Row{"3", "flate.pdf"}, Row{"2", "flate.pdf"}}) {
    const test_support::CliRun run = test_support::RunCli({"extract", "--profile", row.profile, row.file}, folder.Path());
    EXPECT_NE(run.out.find("Invoice"), std::string::npos) << "row " << row.profile;
    EXPECT_EQ(run.exit_status, 0) << "row " << row.profile;
  }
}

}  // namespace
