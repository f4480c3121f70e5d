#include "window/long_commands/command_documents.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "window/desktop/desktop.h"
#include "files/file_system.h"
#include "window/desktop/paths.h"

namespace app {
namespace {

// How long the command waits for a document before the windows are looked
// at again.
constexpr std::chrono::milliseconds kWaitSlice{10};

void ShowPages(const pipeline::DocumentPipeline& pipeline, CommandProgress& progress, bool count_pages) {
  if (count_pages) progress.SetPages(pipeline.pages_done(), pipeline.pages_found());
}

}  // namespace

pipeline::PipelineOptions PipelineOptionsFor(const extract::ExtractOptions& extraction, pipeline::Examine examine) {
  pipeline::PipelineOptions options;
  options.extraction = extraction;
  options.examine = std::move(examine);
  options.workers = std::max(1u, std::thread::hardware_concurrency());
  return options;
}

std::vector<std::string> NativePaths(const CString& folder, const std::vector<CString>& names) {
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const CString& name : names) paths.push_back(files::NativePath(JoinPath(folder, name).view()));
  return paths;
}

CommandDocuments::CommandDocuments(const CString& folder, const std::vector<CString>& names,
                                   const extract::ExtractOptions& options, CommandProgress& progress,
                                   pipeline::Examine examine)
    : m_progress(progress),
      m_countPages(options.profile == extract::PROFILE_OCR),
      m_pipeline(NativePaths(folder, names), PipelineOptionsFor(options, std::move(examine))) {}

std::optional<pipeline::DocumentResult> NextDrawing(pipeline::DocumentPipeline& pipeline, CommandProgress& progress,
                                                    bool count_pages) {
  while (!progress.Cancelled() && !pipeline.WaitForNext(kWaitSlice)) {
    ShowPages(pipeline, progress, count_pages);
    progress.KeepDrawing();
  }
  if (progress.Cancelled()) {
    pipeline.Cancel();
    return std::nullopt;
  }
  std::optional<pipeline::DocumentResult> result = pipeline.Next();
  ShowPages(pipeline, progress, count_pages);
  return result;
}

std::optional<pipeline::DocumentResult> CommandDocuments::Next() {
  return NextDrawing(m_pipeline, m_progress, m_countPages);
}

void ShowDocumentMessages(CListCtrl& list, int row, const std::vector<extract::Message>& messages) {
  if (messages.empty()) return;
  list.EnsureVisible(row, FALSE);
  for (const extract::Message& message : messages) {
    ShowMessage(message.text.c_str(), message.caption.c_str(), MB_OK);
  }
}

}  // namespace app
