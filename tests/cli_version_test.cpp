// kestrune-cli --version prints the project's version (kestrune_version.h,
// from CMakeLists.txt's project()).
#include <gtest/gtest.h>

#include <string>

#include "kestrune_version.h"
#include "tests/support/cli_run.h"
#include "tests/support/test_env.h"

namespace {

TEST(CliVersionTest, PrintsTheProjectVersion) {
  test::TempDir folder;
  const test_support::CliRun run = test_support::RunCli({"--version"}, folder.Path());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, std::string("kestrune-cli ") + KESTRUNE_VERSION + "\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
