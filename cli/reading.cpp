#include "cli/reading.h"

#include <cstdio>


namespace cli {

pipeline::PipelineOptions PipelineOptionsOf(const Options& options) {
  pipeline::PipelineOptions reading;
  reading.extraction = options.extraction;
  reading.workers = options.jobs;
  return reading;
}

void SayWhenNoThreadStarted(const pipeline::DocumentPipeline& pipeline) {
  if (pipeline.started_workers() > 0 || pipeline.size() == 0) return;
  std::fflush(stdout);
  std::fputs("kestrune-cli: no thread could be started; the documents are read one at a time\n", stderr);
}

}  // namespace cli
