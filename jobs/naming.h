// Name generation over a list of documents, the one job behind the window's
// button 1004, `kestrune-cli names` and `rename`, and the watched folder:
// each document read on the document pipeline, the rules applied on the
// worker that read it, one row per document handed back in list order. The
// front ends only show the rows.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "extract/extract.h"
#include "pipeline/document_pipeline.h"
#include "rules/name_generation.h"
#include "rules/rule_table.h"

namespace jobs {

struct NamingDocument {
  std::string native_path;    // where it is read
  std::string current_cp932;  // its current name as the list shows it (the %F code)
};

// One document's result.
struct NamedRow {
  std::size_t index = 0;  // in the list of documents
  bool loaded = false;
  // Loading's and extraction's messages, in the order they arose.
  std::vector<extract::Message> messages;
  // The name generation gave (perhaps empty, or too short to be taken).
  std::string generated_cp932;
  // Whether extraction gave any text at all.
  bool gave_text = false;
  // Whether it replaces the current name: the document was loaded and the
  // name is longer than 4 bytes (rules::IsNameTaken).
  bool taken = false;
  // With NamingInput::explain: the rules that applied, the line of each
  // keyword, each date and where it came from.
  rules::NameExplanation explanation;

  // Loaded, and extracted without a message of failure from its profile.
  bool read() const { return loaded && messages.empty(); }
};

struct NamingInput {
  std::vector<NamingDocument> documents;
  // Stays as it is until the job ends: the workers read it.
  const rules::RuleTable* rules = nullptr;
  // One date for every document of the job (see GenerationDateNow).
  rules::GenerationDate date{};
  bool explain = false;
  // The extraction, the workers and the byte budget; the job sets `examine`.
  pipeline::PipelineOptions reading;
};

// How the caller takes the next result from the pipeline: waiting for it as
// it likes (drawing the windows, looking at stop requests, counting pages),
// or giving nothing to end the job there (a cancel: no row after it).
using TakeNext = std::function<std::optional<pipeline::DocumentResult>(pipeline::DocumentPipeline&)>;

struct NamingHooks {
  TakeNext take_next;  // empty: the pipeline's Next
  // Once, when the pipeline has started, before the first result.
  std::function<void(const pipeline::DocumentPipeline&)> started;
};

// Reads the documents and hands each row to `on_row` in list order. Returns
// false when take_next ended the job before the last row.
bool GenerateNames(const NamingInput& input, const NamingHooks& hooks,
                   const std::function<void(NamedRow& row)>& on_row);

// The date of a generation that starts now, from the one clock of every
// front end (rules::CurrentTime, which tests set).
rules::GenerationDate GenerationDateNow();

}  // namespace jobs
