// kestrune-cli rename on Windows: a document that another program holds
// open cannot be renamed, and the failure says why.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "files/file_system.h"
#include "encoding/cp932.h"
#include "tests/support/cli_run.h"
#include "tests/support/test_env.h"
#include "tests/support/text_layer.h"

namespace {

using encoding::Sjis;

TEST(CliRenameWindowsTest, ADocumentHeldOpenIsRefusedWithTheReason) {
  test::TempDir program;
  program.MakeFolder("docs");
  program.WriteFile("kestrune.csv", Sjis("請求書,報告書\r\n"));
  program.WriteFile("docs/a.pdf", test_support::TextLayerDocument({Sjis("請求書")}));
  // Opened as the runtime opens files: reading and writing shared, deleting
  // (and so renaming) not.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> held(files::OpenNativeFile(program.Join("docs\\a.pdf"), "rb"),
                                                             std::fclose);
  ASSERT_TRUE(held);
  const test_support::CliRun run = test_support::RunCli({"rename", "docs"}, program.Path());
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            test_support::kNoDeviceRowNotice +
            "a.pdf: リネームに失敗しました: 旧 docs/a.pdf → 新 docs/報告書.pdf (アクセスが拒否されました)\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(program.Exists("docs/a.pdf"));
}

}  // namespace
