/*
 * Hands a long command the results of its documents one at a time and gathers the messages they
 * raise. The constructor passes native paths and options to the pipeline; Next then goes through
 * NextDrawing, which alternates short waits with drawing until a result is ready or the user
 * cancels. Apart from that, DocumentMessages takes messages through Add, and ShowSummary puts them
 * in one box, so it belongs after the last Add.
 */
#include "window/long_commands/command_documents.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "encoding/cp932.h"
#include "window/desktop/desktop.h"
#include "files/file_system.h"
#include "window/desktop/paths.h"
#include "texts/texts.h"
#include "texts/window_texts.h"

namespace app {
namespace {

// The summary of the documents a command could not read.
std::string UnreadableHeadline(std::size_t count) {
  return texts::UnreadableDocumentsHeadline().Sjis({std::to_string(count)});
}
std::string MoreDocuments(std::size_t count) { return texts::MoreDocumentsSjis(count); }
constexpr std::size_t kListedDocuments = 10;

// A message on one line: its control bytes (line breaks) as spaces.
std::string OneLine(std::string_view cp932) {
  std::string line;
  for (std::size_t index = 0; index < cp932.size(); ++index) {
    const unsigned char byte = static_cast<unsigned char>(cp932[index]);
    // Both bytes of a double-byte character are copied together, so the second is never tested as
    // a control byte or a first byte. A first byte that ends the text has no partner and is kept
    // as it is.
    if (encoding::IsDoubleByteFirstByte(byte) && index + 1 < cp932.size()) {
      line += cp932.substr(index, 2);
      ++index;
    } else {
      // "A\r\nB" becomes "A", two spaces, "B"; spaces left at the end are cut below.
      line += byte < 0x20 || byte == 0x7F ? ' ' : static_cast<char>(byte);
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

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
  // hardware_concurrency may give 0 when the number is unknown; the pipeline still gets one
  // worker.
  options.workers = std::max(1u, std::thread::hardware_concurrency());
  return options;
}

std::vector<std::string> NativePaths(const CString& folder, const std::vector<CString>& names) {
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const CString& name : names) paths.push_back(files::NativePath(JoinPath(folder, name).view()));
  return paths;
}

// The progress is held by reference and must outlive this object.
CommandDocuments::CommandDocuments(const CString& folder, const std::vector<CString>& names,
                                   const extract::ExtractOptions& options, CommandProgress& progress,
                                   pipeline::Examine examine)
    : m_progress(progress),
      m_countPages(options.profile == extract::PROFILE_OCR),
      m_pipeline(NativePaths(folder, names), PipelineOptionsFor(options, std::move(examine))) {}

std::optional<pipeline::DocumentResult> NextDrawing(pipeline::DocumentPipeline& pipeline, CommandProgress& progress,
                                                    bool count_pages) {
  // KeepDrawing also processes the click that Cancelled reports, so without it a cancel would go
  // unnoticed during the wait.
  while (!progress.Cancelled() && !pipeline.WaitForNext(kWaitSlice)) {
    ShowPages(pipeline, progress, count_pages);
    progress.KeepDrawing();
  }
  // Tested before Next, so a result that is already waiting is not handed out after a cancel.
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

void DocumentMessages::Add(int row, const CString& name, const std::vector<extract::Message>& messages) {
  if (messages.empty()) return;
  // m_documents is the size of the whole command, not the failures so far. m_count stays 0 here,
  // which keeps ShowSummary silent.
  if (m_documents <= 1) {
    ShowDocumentMessages(m_list, row, messages);
    return;
  }
  // Counted before the limit is tested: with 13 such documents m_lines holds 10 and the summary
  // reports 3 more.
  ++m_count;
  if (m_lines.size() >= kListedDocuments) return;
  std::string line = name.str() + ":";
  for (const extract::Message& message : messages) line += " " + OneLine(message.text);
  m_lines.push_back(std::move(line));
}

void DocumentMessages::ShowSummary() {
  if (m_shown || m_count == 0) return;
  m_shown = true;
  std::string text = m_headline ? m_headline(m_count) : UnreadableHeadline(m_count);
  for (const std::string& line : m_lines) text += "\n" + line;
  if (m_count > m_lines.size()) text += "\n" + MoreDocuments(m_count - m_lines.size());
  ShowMessage(text.c_str(), texts::Confirm().Sjis().c_str(), MB_OK);
}

}  // namespace app
