#include "cli/name_rows.h"

#include <ctime>

#include "cli/document_pool.h"
#include "cli/explain.h"
#include "cli/rule_table.h"
#include "rules/name_generation.h"

namespace cli {

bool GenerateNames(const Options& options, const std::function<void(const NamedDocument&)>& on_row) {
  // The date is taken once, before anything else, as the window does.
  const rules::GenerationDate date = options.date ? *options.date : rules::DateFromTime(std::time(nullptr));
  const Encoding encoding = options.raw ? Encoding::kRaw : Encoding::kUtf8;
  const std::string& folder = options.operands[0];
  if (!FolderFound(folder)) return false;
  RuleTable table;
  extract::Message missing;
  if (!ReadRuleTable(options.rules_path, table, missing)) {
    // The advice to put the file beside the program is for the start
    // folder's own rule file; one named with --rules is named as given.
    if (options.rules_given) {
      PrintMessageUtf8("確認", GivenRuleFileMissingText(options.rules_path));
    } else {
      PrintMessage(missing);
    }
    return false;
  }

  const std::vector<FolderDocument> documents = ListDocuments(folder);
  std::vector<std::string> generated(documents.size());
  std::vector<rules::NameExplanation> explanations(options.explain ? documents.size() : 0);
  ExtractEach(
      NativePaths(documents), options.extraction, options.jobs,
      [&](std::size_t index, const ExtractedDocument& document) {
        generated[index] = rules::GenerateName(document.text, table.keywords, table.templates, table.count, date,
                                               documents[index].cp932_name,
                                               options.explain ? &explanations[index] : nullptr);
      },
      [&](std::size_t index, const DocumentReport& report) {
        const std::string name = CurrentNameForOutput(documents[index], encoding);
        for (const extract::Message& message : report.messages) PrintDocumentMessage(name, encoding, message);
        NamedDocument row;
        row.document = documents[index];
        row.read = report.loaded && report.messages.empty();
        row.generated = report.loaded && generated[index].size() > 4;
        if (options.explain) {
          row.explanation_cp932 = ExplanationLines(explanations[index], table, report.loaded, row.generated,
                                                 generated[index]);
        }
        if (row.generated) row.generated_cp932 = std::move(generated[index]);
        on_row(row);
      });
  return true;
}

std::string NewNameForOutput(const NamedDocument& row, Encoding encoding) {
  return row.generated ? ForOutput(row.generated_cp932, encoding) : CurrentNameForOutput(row.document, encoding);
}

}  // namespace cli
