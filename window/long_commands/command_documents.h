// The documents of one command of the main window (name generation, the
// full-text search), read ahead on the document pipeline by one worker per
// processor and handed back in list order, the windows drawing while the
// command waits for them. With PROFILE_OCR the progress window shows the
// pages recognised beside the documents: the pipeline's count, which takes
// in each document's pages once it is open.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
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

// The messages of the documents a command could not read. A command of one
// document shows them at once, as ShowDocumentMessages does; a command of
// more collects them and shows one box after it (caption "確認"):
// "N 件の文書を読めませんでした。", then a line "NAME: MESSAGE" for each of the
// first ten documents (its messages one after the other) and "ほか M 件"
// for the rest.
class DocumentMessages {
 public:
  // `headline` (CP932, from the count): the box's first line, for a command
  // whose failures are no unreadable documents; empty: "N 件の文書を読めませんでした。".
  DocumentMessages(CListCtrl& list, std::size_t documents,
                   std::function<std::string(std::size_t count)> headline = {})
      : m_list(list), m_documents(documents), m_headline(std::move(headline)) {}

  // `name`: the document's file name (CP932), `row` its row.
  void Add(int row, const CString& name, const std::vector<extract::Message>& messages);
  // The box of the collected messages, if any; once.
  void ShowSummary();
  // Documents with messages so far.
  std::size_t Count() const { return m_count; }

 private:
  CListCtrl& m_list;
  std::size_t m_documents;
  std::function<std::string(std::size_t count)> m_headline;
  std::size_t m_count = 0;
  std::vector<std::string> m_lines;  // CP932, the first ten
  bool m_shown = false;
};

}  // namespace app
