// kestrune-cli names --explain: why each name came out as it did. After a
// document's "CURRENT<TAB>NEW" line come lines that start with two spaces and
// hold no tab (control bytes are escaped as in names), so the name lines
// stay what they are without the option:
//   "  rule 2 (請求書) line 3"              each rule that applied, counted
//                                          from 1 in file order, and the line
//                                          of the text its keyword is on
//   "  date 2008-12-10 from line 3"        where that rule used a %T code:
//   "  date 2008-12-10 from the text, line 7"   the date and where it was
//   "  date 2008-12-10 from the generation date"  found
//   "  name \"10\" too short: not taken"   a generated name of 4 bytes or fewer
//   "  no rule applied" / "  not read"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"
#include "rules/rule_table.h"
#include "rules/name_generation.h"

namespace cli {

// The lines (CP932, without line feeds) for one document. `generated_cp932`
// is the name that generation gave; `taken` whether it replaced the current one.
std::vector<std::string> ExplanationLines(const rules::NameExplanation& explanation, const rules::RuleTable& table,
                                          bool loaded, bool taken, std::string_view generated_cp932);

// Each line on stdout, in the output encoding.
void PrintExplanation(const std::vector<std::string>& cp932_lines, Encoding encoding);

}  // namespace cli
