#include "cli/name_rows.h"

#include "cli/explain.h"
#include "cli/reading.h"
#include "encoding/cp932.h"
#include "files/file_system.h"
#include "jobs/naming.h"
#include "rules/rule_file.h"
#include "rules/rule_table.h"
#include "texts/texts.h"

namespace cli {

bool ReadRules(const Options& options, rules::RuleTable& table) {
  if (!rules::ReadRuleTable(options.rules_path, table)) {
    // The advice where to put the file is for the start folder's own rule
    // file; one named with --rules is named as given.
    if (options.rules_given) {
      // The path as given, byte for byte (it need not have a CP932 form).
      PrintMessageUtf8(texts::Confirm().Utf8(), texts::RuleFileMissing().Utf8({options.rules_path}));
    } else {
      // The start folder's rule file is looked for in the current folder.
      const std::string folder = files::CurrentNativeDirectory();
      PrintMessage({texts::Confirm().Sjis(),
                    rules::MissingRuleFileMessage(rules::RuleFolder::kCurrent, encoding::Utf8ToCp932(folder).text)});
    }
    return false;
  }
  if (table.beyond_limit) PrintMessage({texts::Confirm().Sjis(), rules::TooManyRulesMessage()});
  return true;
}

bool GenerateNames(const Options& options, const std::function<void(const NamedDocument&)>& on_row) {
  // The date is taken once, before anything else, as the window does.
  const rules::GenerationDate date = options.date ? *options.date : jobs::GenerationDateNow();
  const Encoding encoding = options.raw ? Encoding::kRaw : Encoding::kUtf8;
  const std::string& folder = options.operands[0];
  if (!FolderFound(folder)) return false;
  rules::RuleTable table;
  if (!ReadRules(options, table)) return false;

  const std::vector<FolderDocument> documents = ListDocuments(folder);
  jobs::NamingInput input;
  for (const FolderDocument& document : documents) input.documents.push_back({document.native_path, document.cp932_name});
  input.rules = &table;
  input.date = date;
  input.explain = options.explain;
  input.reading = PipelineOptionsOf(options);
  jobs::NamingHooks hooks;
  hooks.started = SayWhenNoThreadStarted;
  jobs::GenerateNames(input, hooks, [&](jobs::NamedRow& named) {
    const FolderDocument& document = documents[named.index];
    const std::string name = CurrentNameForOutput(document, encoding);
    for (const extract::Message& message : named.messages) PrintDocumentMessage(name, encoding, message);
    NamedDocument row;
    row.document = document;
    row.read = named.read();
    row.generated = named.taken;
    if (options.explain) {
      row.explanation_cp932 =
          ExplanationLines(named.explanation, table, named.loaded, row.generated, named.generated_cp932);
    }
    if (row.generated) row.generated_cp932 = std::move(named.generated_cp932);
    on_row(row);
  });
  return true;
}

std::string NewNameForOutput(const NamedDocument& row, Encoding encoding) {
  return row.generated ? ForOutput(row.generated_cp932, encoding) : CurrentNameForOutput(row.document, encoding);
}

}  // namespace cli
