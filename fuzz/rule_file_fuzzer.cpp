// Reads arbitrary bytes as a rule file, then runs the rules it yields over the
// same bytes as a document text: no field, piece or name may grow past its
// room, and the limits of the contract must hold. The same bytes are
// searched for a date in a range that starts and ends anywhere.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rules/name_generation.h"
#include "rules/rule_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<rules::Rule> rule_list = rules::ParseRuleFile(bytes);
  const std::size_t count = rule_list.size();
  if (count > static_cast<std::size_t>(rules::kMaxRules)) std::abort();
  // Each field fits a 64-byte field with its terminator.
  for (const rules::Rule& rule : rule_list) {
    for (const std::string* field : {&rule.keyword, &rule.name_template}) {
      if (field->size() >= rules::kRuleFieldBytes || field->find('\0') != std::string::npos) std::abort();
    }
  }

  std::string name = rules::GenerateName(bytes, rule_list, rules::GenerationDate{10, 11, 108}, bytes.substr(0, 259));
  if (name.size() > rules::kMaxNameBytes) std::abort();

  // The explanation changes nothing, names rules in file order, and every
  // date it tells of lies in the text (up to its first zero byte).
  rules::NameExplanation explanation;
  if (rules::GenerateName(bytes, rule_list, rules::GenerationDate{10, 11, 108}, bytes.substr(0, 259),
                          &explanation) != name) {
    std::abort();
  }
  const std::size_t text_length = std::strlen(bytes.c_str());
  unsigned next_rule = 0;
  for (const rules::AppliedRule& applied : explanation.applied_rules) {
    if (applied.rule < next_rule || applied.rule >= count || applied.line == 0) std::abort();
    next_rule = applied.rule + 1;
    if (applied.date && applied.date->source != rules::DateSource::kGenerationDate &&
        (applied.date->offset >= text_length || applied.date_line == 0)) {
      std::abort();
    }
  }
  if (const auto found = rules::FindFirstDate(bytes, 1, size / 2)) {
    if (found->offset < 1 || found->offset + found->length > size / 2 || found->date.month < 1 ||
        found->date.month > 12 || found->date.day < 1 || found->date.day > 31) {
      std::abort();
    }
  }
  rules::AppendPdfExtensionIfMissing(name);
  return 0;
}
