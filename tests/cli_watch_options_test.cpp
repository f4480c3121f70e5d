// The seconds of kestrune-cli watch: --settle (2 unless given, 0 allowed)
// and --poll (none unless given, never 0), whole or with up to three
// decimals. The option parser runs in this process.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"

namespace {

using std::chrono::milliseconds;

struct SecondsCase {
  std::vector<std::string> arguments;  // between "watch" and the folder
  std::optional<milliseconds> settle;  // nothing: a usage error
  std::optional<milliseconds> poll;
};

TEST(CliWatchOptionsTest, SettleAndPollSeconds) {
  const SecondsCase rows[] = {
      {{}, milliseconds(2000), std::nullopt},
      {{"--settle", "0.2"}, milliseconds(200), std::nullopt},
      {{"--settle=0"}, milliseconds(0), std::nullopt},
      {{"--settle", ".25", "--poll", "10"}, milliseconds(250), milliseconds(10000)},
      {{"--poll", "1.5", "--existing"}, milliseconds(2000), milliseconds(1500)},
      {{"--settle", "0.0001"}, std::nullopt, std::nullopt},
      {{"--settle", "-1"}, std::nullopt, std::nullopt},
      {{"--settle", "2."}, std::nullopt, std::nullopt},
      {{"--settle", "1e3"}, std::nullopt, std::nullopt},
      {{"--poll", "0"}, std::nullopt, std::nullopt},
      {{"--poll", "0.000"}, std::nullopt, std::nullopt},
      {{"--date", "2008-12-10"}, std::nullopt, std::nullopt},  // watch names with the day of each document
  };
  for (const SecondsCase& row : rows) {
    std::vector<std::string> arguments = {"kestrune-cli", "watch"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    arguments.push_back("in");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    const cli::ParsedCommandLine parsed = cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    const std::string shown = row.arguments.empty() ? "(none)" : row.arguments.front() + " ...";
    if (!row.settle) {
      EXPECT_EQ(parsed.outcome, cli::ParseOutcome::kUsageError) << shown;
      continue;
    }
    ASSERT_EQ(parsed.outcome, cli::ParseOutcome::kRun) << shown << ": " << parsed.error;
    EXPECT_EQ(parsed.options.settle, *row.settle) << shown;
    EXPECT_EQ(parsed.options.poll, row.poll) << shown;
  }
}

}  // namespace
