// The documents of one command of the main window (name generation, the
// full-text search), read ahead on the document pipeline by one worker per
// processor and handed back in list order, the windows drawing while the
// command waits for them. With PROFILE_OCR the progress window shows the
// pages recognised beside the documents: the pipeline's count, which takes
// in each document's pages once it is open.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "window/long_commands/command_progress.h"
#include "extract/extract.h"
#include "pipeline/document_pipeline.h"
#include "ui/controls.h"
#include "ui/cstring.h"

namespace app {

class CommandDocuments {
 public:
  // names: CP932 file names in `folder`, in list order. `examine` (may be
  // empty) runs on the worker that read a document, with its index (see
  // pipeline::Examine): the work on one document's text is done there.
  CommandDocuments(const CString& folder, const std::vector<CString>& names, const extract::ExtractOptions& options,
                   CommandProgress& progress, pipeline::Examine examine = {});

  // The next document's result in list order; nothing after the last one,
  // or once the user has cancelled (no document is read after that).
  // Leaving the reading earlier needs no call: the destructor stops the
  // pipeline and waits for its workers.
  std::optional<pipeline::DocumentResult> Next();

 private:
  CommandProgress& m_progress;
  const bool m_countPages;  // PROFILE_OCR: the progress window counts pages too
  pipeline::DocumentPipeline m_pipeline;
};

// The reading of a command's documents: the extraction options in force and
// one worker per processor.
pipeline::PipelineOptions PipelineOptionsFor(const extract::ExtractOptions& extraction,
                                             pipeline::Examine examine = {});

// The native paths of CP932 names in `folder`, converted on the window's
// thread: the folder listing that leads the list's names back to their
// entries belongs to it.
std::vector<std::string> NativePaths(const CString& folder, const std::vector<CString>& names);

// The next result of a command's pipeline in list order, the windows
// drawing while it waits (and, with `count_pages`, PROFILE_OCR, the pages
// shown); nothing after the last one, or once the user has cancelled (the
// pipeline is cancelled then, and no document is read after that).
std::optional<pipeline::DocumentResult> NextDrawing(pipeline::DocumentPipeline& pipeline, CommandProgress& progress,
                                                    bool count_pages);

// Shows a document's messages (loading and extraction, in the order they
// arose), one box at a time, with its row scrolled into view, so that the
// user sees which document they are about.
void ShowDocumentMessages(CListCtrl& list, int row, const std::vector<extract::Message>& messages);

}  // namespace app
