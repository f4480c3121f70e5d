// Reads arbitrary bytes as a rule file, then runs the rules it yields over the
// same bytes as a document text: no table entry, piece or name may be written
// out of bounds, and the limits of the contract must hold.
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
  rules::AppendPdfExtensionIfMissing(name);
  return 0;
}
