// How the command line drives the document pipeline: its options from the
// command's, the one notice it gives about threads, and a stop request
// while a document is read.
#pragma once

#include <optional>
#include <string>

#include "cli/options.h"
#include "pipeline/document_pipeline.h"

namespace cli {

// The extraction options and --jobs as the pipeline takes them.
pipeline::PipelineOptions PipelineOptionsOf(const Options& options);

// One line on stderr when the system gave no thread at all (a task limit):
// the documents are then read one at a time. Nothing otherwise.
void SayWhenNoThreadStarted(const pipeline::DocumentPipeline& pipeline);

// The next result, as Next gives it; but a stop request
// (files::StopRequested, once the watch catches SIGINT and SIGTERM) that
// comes while it is awaited cancels the pipeline, which stops the worker
// program reading at once, and gives nothing.
std::optional<pipeline::DocumentResult> NextUnlessStopped(pipeline::DocumentPipeline& pipeline);

}  // namespace cli
