// kestrune-cli names: the names that generation proposes, changing nothing.
#include "cli/commands.h"
#include "cli/explain.h"
#include "cli/name_rows.h"

namespace cli {

// Prints a pair of names and its explanation for each row that generation hands over. An unread
// document is only noted by the callback, and turns the exit code to failure at the end.
int RunNames(const Options& options) {
  const Encoding encoding = options.raw ? Encoding::kRaw : Encoding::kUtf8;
  bool any_not_read = false;
  const bool rules_read = GenerateNames(options, [&](const NamedDocument& row) {
    any_not_read = any_not_read || !row.read;
    PrintNamePair(CurrentNameForOutput(row.document, encoding), NewNameForOutput(row, encoding), encoding);
    PrintExplanation(row.explanation_cp932, encoding);
  });
  return rules_read && !any_not_read ? kExitDone : kExitFailed;
}

}  // namespace cli
