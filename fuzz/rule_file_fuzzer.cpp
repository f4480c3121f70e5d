// Reads arbitrary bytes as a rule file, then runs the rules it yields over the
// same bytes as a document text: no table entry, piece or name may be written
// out of bounds, and the limits of the contract must hold. The same bytes are
// searched for a date in a range that starts and ends anywhere.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rules/name_generation.h"
#include "rules/rule_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  char keywords[rules::kMaxRules][rules::kRuleFieldBytes];
  char templates[rules::kMaxRules][rules::kRuleFieldBytes];
  const unsigned count = rules::ParseRuleFile(bytes, keywords, templates);
  if (count > static_cast<unsigned>(rules::kMaxRules)) std::abort();
  for (unsigned rule = 0; rule < count; ++rule) {
    if (std::memchr(keywords[rule], '\0', rules::kRuleFieldBytes) == nullptr) std::abort();
    if (std::memchr(templates[rule], '\0', rules::kRuleFieldBytes) == nullptr) std::abort();
  }

  std::string name = rules::GenerateName(bytes.c_str(), keywords, templates, count,
                                         rules::GenerationDate{10, 11, 108}, bytes.substr(0, 259));
  if (name.size() > rules::kMaxNameBytes) std::abort();

  // The explanation changes nothing, names rules in file order, and every
  // date it tells of lies in the text (up to its first zero byte).
  rules::NameExplanation explanation;
  if (rules::GenerateName(bytes.c_str(), keywords, templates, count, rules::GenerationDate{10, 11, 108},
                          bytes.substr(0, 259), &explanation) != name) {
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
