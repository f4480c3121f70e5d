/*
 * Turns each document's text into a name inside the pipeline's examine callback, then hands the
 * rows out in list order on the calling thread. The two sides meet in vectors with one slot per
 * document, sized before the pipeline starts and not resized while it runs. A slot is read only
 * after that document's result has been taken from the pipeline.
 */
#include "jobs/naming.h"

#include <utility>

#include "rules/clock.h"

namespace jobs {

bool GenerateNames(const NamingInput& input, const NamingHooks& hooks,
                   const std::function<void(NamedRow& row)>& on_row) {
  const std::vector<NamingDocument>& documents = input.documents;
  const rules::RuleTable& table = *input.rules;
  std::vector<std::string> generated(documents.size());
  // Written by the worker of its index.
  std::vector<char> gave_text(documents.size(), 0);
  std::vector<rules::NameExplanation> explanations(input.explain ? documents.size() : 0);
  pipeline::PipelineOptions reading = input.reading;
  // The rules are applied on the worker that read the document; the text is
  // not needed after that.
  reading.examine = [&](std::size_t index, pipeline::DocumentResult& document) {
    generated[index] = rules::GenerateName(document.text, table.rules, input.date, documents[index].current_cp932,
                                           input.explain ? &explanations[index] : nullptr);
    // Noted before the text is dropped, since the row is built too late to see it.
    gave_text[index] = !document.text.empty();
    document.text = std::string();
  };
  std::vector<std::string> paths;
  paths.reserve(documents.size());
  for (const NamingDocument& document : documents) paths.push_back(document.native_path);
  // Declared after the vectors the callback writes to, so an early return or an exception destroys
  // the pipeline before them.
  pipeline::DocumentPipeline pipeline(std::move(paths), reading);
  if (hooks.started) hooks.started(pipeline);
  for (std::size_t index = 0; index < documents.size(); ++index) {
    std::optional<pipeline::DocumentResult> result = hooks.take_next ? hooks.take_next(pipeline) : pipeline.Next();
    if (!result) return false;
    NamedRow row;
    row.index = index;
    row.loaded = result->loaded;
    row.messages = std::move(result->messages);
    row.gave_text = gave_text[index] != 0;
    // Tested before the move below empties the generated name.
    row.taken = row.loaded && rules::IsNameTaken(generated[index]);
    row.generated_cp932 = std::move(generated[index]);
    if (input.explain) row.explanation = std::move(explanations[index]);
    on_row(row);
  }
  return true;
}

rules::GenerationDate GenerationDateNow() { return rules::DateFromTime(rules::CurrentTime()); }

}  // namespace jobs
