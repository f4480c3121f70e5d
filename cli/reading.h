// How the command line drives the document pipeline: its options from the
// command's, and the one notice it gives about threads.
#pragma once

#include <string>

#include "cli/options.h"
#include "pipeline/document_pipeline.h"

namespace cli {

// The extraction options and --jobs as the pipeline takes them.
pipeline::PipelineOptions PipelineOptionsOf(const Options& options);

// One line on stderr when the system gave no thread at all (a task limit):
// the documents are then read one at a time. Nothing otherwise.
void SayWhenNoThreadStarted(const pipeline::DocumentPipeline& pipeline);

}  // namespace cli
