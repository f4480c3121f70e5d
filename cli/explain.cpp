/*
 * Turns the record that name generation keeps of its applied rules into lines of text, and prints
 * them. ExplanationLines only builds the lines, in CP932; PrintExplanation converts them to the
 * output encoding as it prints, so building needs no knowledge of that encoding.
 */
#include "cli/explain.h"

#include <cstdio>

namespace cli {
namespace {

std::string DateText(const rules::CalendarDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// Reads `applied.date` without testing it, so the caller must have done so.
std::string WhereFound(const rules::AppliedRule& applied) {
  switch (applied.date->source) {
    case rules::DateSource::kMatchedLine:
    case rules::DateSource::kWholeLine:
      return "line " + std::to_string(applied.date_line);
    case rules::DateSource::kText:
      return "the text, line " + std::to_string(applied.date_line);
    case rules::DateSource::kGenerationDate:
      break;
  }
  return "the generation date";
}

}  // namespace

std::vector<std::string> ExplanationLines(const rules::NameExplanation& explanation, const rules::RuleTable& table,
                                          bool loaded, bool taken, std::string_view generated_cp932) {
  if (!loaded) return {"  not read"};
  // Returns before `taken` is looked at, so a document without an applied rule gets no line about
  // a short name.
  if (explanation.applied_rules.empty()) return {"  no rule applied"};
  std::vector<std::string> lines;
  for (const rules::AppliedRule& applied : explanation.applied_rules) {
    // `applied.rule` counts from 0: index 1 is printed as "rule 2".
    lines.push_back("  rule " + std::to_string(applied.rule + 1) + " (" + table.rules[applied.rule].keyword +
                    ") line " + std::to_string(applied.line));
    if (applied.date) lines.push_back("  date " + DateText(applied.date->date) + " from " + WhereFound(applied));
  }
  if (!taken) {
    lines.push_back("  name \"" + std::string(generated_cp932) + "\" too short: not taken");
  }
  return lines;
}

void PrintExplanation(const std::vector<std::string>& cp932_lines, Encoding encoding) {
  for (const std::string& line : cp932_lines) PrintName(ForOutput(line, encoding), encoding);
}

}  // namespace cli
