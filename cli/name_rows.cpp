#include "cli/name_rows.h"

#include <ctime>

#include "files/file_system.h"
#include "cli/explain.h"
#include "cli/reading.h"
#include "encoding/cp932.h"
#include "pipeline/document_pipeline.h"
#include "rules/name_generation.h"
#include "rules/rule_file.h"
#include "rules/rule_table.h"

namespace cli {

bool ReadRules(const Options& options, rules::RuleTable& table) {
  if (!rules::ReadRuleTable(options.rules_path, table)) {
    // The advice where to put the file is for the start folder's own rule
    // file; one named with --rules is named as given.
    if (options.rules_given) {
      // The path as given, byte for byte (it need not have a CP932 form).
      PrintMessageUtf8("確認", "リネーム条件設定ファイル " + options.rules_path + " が見つかりません。");
    } else {
      // The start folder's rule file is looked for in the current folder.
      const std::string folder = files::CurrentNativeDirectory();
      PrintMessage({encoding::Sjis("確認"),
                    rules::MissingRuleFileMessage(rules::RuleFolder::kCurrent, encoding::Utf8ToCp932(folder).text)});
    }
    return false;
  }
  if (table.beyond_limit) PrintMessage({encoding::Sjis("確認"), rules::TooManyRulesMessage()});
  return true;
}

bool GenerateNames(const Options& options, const std::function<void(const NamedDocument&)>& on_row) {
  // The date is taken once, before anything else, as the window does.
  const rules::GenerationDate date = options.date ? *options.date : rules::DateFromTime(std::time(nullptr));
  const Encoding encoding = options.raw ? Encoding::kRaw : Encoding::kUtf8;
  const std::string& folder = options.operands[0];
  if (!FolderFound(folder)) return false;
  rules::RuleTable table;
  if (!ReadRules(options, table)) return false;

  const std::vector<FolderDocument> documents = ListDocuments(folder);
  std::vector<std::string> generated(documents.size());
  std::vector<rules::NameExplanation> explanations(options.explain ? documents.size() : 0);
  pipeline::PipelineOptions reading = PipelineOptionsOf(options);
  // The rules are applied on the worker that read the document; the text is
  // not needed after that.
  reading.examine = [&](std::size_t index, pipeline::DocumentResult& document) {
    generated[index] = rules::GenerateName(document.text.c_str(), table.keywords, table.templates, table.count, date,
                                           documents[index].cp932_name,
                                           options.explain ? &explanations[index] : nullptr);
    document.text = std::string();
  };
  pipeline::DocumentPipeline pipeline(NativePaths(documents), reading);
  SayWhenNoThreadStarted(pipeline);
  for (std::size_t index = 0; index < documents.size(); ++index) {
    const std::optional<pipeline::DocumentResult> report = pipeline.Next();
    if (!report) break;
    const std::string name = CurrentNameForOutput(documents[index], encoding);
    for (const extract::Message& message : report->messages) PrintDocumentMessage(name, encoding, message);
    NamedDocument row;
    row.document = documents[index];
    row.read = report->loaded && report->messages.empty();
    row.generated = report->loaded && rules::IsNameTaken(generated[index]);
    if (options.explain) {
      row.explanation_cp932 =
          ExplanationLines(explanations[index], table, report->loaded, row.generated, generated[index]);
    }
    if (row.generated) row.generated_cp932 = std::move(generated[index]);
    on_row(row);
  }
  return true;
}

std::string NewNameForOutput(const NamedDocument& row, Encoding encoding) {
  return row.generated ? ForOutput(row.generated_cp932, encoding) : CurrentNameForOutput(row.document, encoding);
}

}  // namespace cli
