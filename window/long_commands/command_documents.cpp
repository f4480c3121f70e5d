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

pipeline::PipelineOptions PipelineOptionsFor(const extract::ExtractOptions& extraction, pipeline::Examine examine) {
  pipeline::PipelineOptions options;
  options.extraction = extraction;
  options.examine = std::move(examine);
  options.workers = std::max(1u, std::thread::hardware_concurrency());
  return options;
}

// The native paths, converted on this thread: the folder listing that
// leads the list's names back to their entries belongs to it.
std::vector<std::string> NativePaths(const CString& folder, const std::vector<CString>& names) {
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const CString& name : names) paths.push_back(files::NativePath(JoinPath(folder, name).view()));
  return paths;
}

}  // namespace

CommandDocuments::CommandDocuments(const CString& folder, const std::vector<CString>& names,
                                   const extract::ExtractOptions& options, CommandProgress& progress,
                                   pipeline::Examine examine)
    : m_progress(progress),
      m_countPages(options.profile == extract::PROFILE_OCR),
      m_pipeline(NativePaths(folder, names), PipelineOptionsFor(options, std::move(examine))) {}

void CommandDocuments::ShowPages() {
  if (m_countPages) m_progress.SetPages(m_pipeline.pages_done(), m_pipeline.pages_found());
}

std::optional<pipeline::DocumentResult> CommandDocuments::Next() {
  while (!m_progress.Cancelled() && !m_pipeline.WaitForNext(kWaitSlice)) {
    ShowPages();
    m_progress.KeepDrawing();
  }
  if (m_progress.Cancelled()) {
    m_pipeline.Cancel();
    return std::nullopt;
  }
  std::optional<pipeline::DocumentResult> result = m_pipeline.Next();
  ShowPages();
  return result;
}

void ShowDocumentMessages(CListCtrl& list, int row, const std::vector<extract::Message>& messages) {
  if (messages.empty()) return;
  list.EnsureVisible(row, FALSE);
  for (const extract::Message& message : messages) {
    ShowMessage(message.text.c_str(), message.caption.c_str(), MB_OK);
  }
}

}  // namespace app
