/*
 * Sets up the document pipeline from the command's options and waits for its results in short
 * slices, so that a stop request is noticed between them.
 */
#include "cli/reading.h"

#include <chrono>
#include <cstdio>

#include "watch/folder_watch.h"

namespace cli {

pipeline::PipelineOptions PipelineOptionsOf(const Options& options) {
  pipeline::PipelineOptions reading;
  reading.extraction = options.extraction;
  reading.workers = options.jobs;
  return reading;
}

void SayWhenNoThreadStarted(const pipeline::DocumentPipeline& pipeline) {
  // An empty pipeline needs no thread, so it gives no notice.
  if (pipeline.started_workers() > 0 || pipeline.size() == 0) return;
  std::fflush(stdout);
  std::fputs("kestrune-cli: no thread could be started; the documents are read one at a time\n", stderr);
}

std::optional<pipeline::DocumentResult> NextUnlessStopped(pipeline::DocumentPipeline& pipeline) {
  // Well within the second a stop may take.
  constexpr std::chrono::milliseconds kStopCheck{100};
  // The stop is looked at only after a wait runs out, so a result that is ready is still returned.
  while (!pipeline.WaitForNext(kStopCheck)) {
    if (files::StopRequested()) {
      pipeline.Cancel();
      return std::nullopt;
    }
  }
  return pipeline.Next();
}

}  // namespace cli
