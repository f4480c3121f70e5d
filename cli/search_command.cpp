// kestrune-cli search: the documents whose text holds a word, compared byte
// by byte as the window's search does (strstr over the text up to its first
// zero byte, no regard for double-byte characters).
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/reading.h"
#include "cli/folder_documents.h"
#include "cli/output.h"
#include "encoding/cp932.h"

namespace cli {

int RunSearch(const Options& options) {
  const Encoding encoding = options.raw ? Encoding::kRaw : Encoding::kUtf8;
  std::string word = options.operands[0];
  if (encoding == Encoding::kUtf8) {
    const encoding::Conversion converted = encoding::Utf8ToCp932(word);
    if (!converted.exact) {
      PrintUsageError("WORD holds characters without a Shift_JIS form");
      return kExitUsage;
    }
    word = converted.text;
  }
  // The window never searches for an empty word, and keeps at most 255
  // bytes of one (a 256-byte buffer).
  if (word.empty() || word.size() > 255 || word.find('\0') != std::string::npos) {
    PrintUsageError("WORD must hold 1 to 255 bytes of Shift_JIS");
    return kExitUsage;
  }

  const std::string& folder = options.operands[1];
  if (!FolderFound(folder)) return kExitFailed;
  const std::vector<FolderDocument> documents = ListDocuments(folder);
  // One byte per document (not vector<bool>): threads write their own.
  std::vector<unsigned char> found(documents.size(), 0);
  pipeline::PipelineOptions reading = PipelineOptionsOf(options);
  reading.examine = [&](std::size_t index, pipeline::DocumentResult& document) {
    found[index] = memmem(document.text.data(), document.text.size(), word.data(), word.size()) != nullptr;
    document.text = std::string();
  };
  pipeline::DocumentPipeline pipeline(NativePaths(documents), reading);
  SayWhenNoThreadStarted(pipeline);
  bool any_found = false;
  for (std::size_t index = 0; index < documents.size(); ++index) {
    const std::optional<pipeline::DocumentResult> report = pipeline.Next();
    if (!report) break;
    const std::string name = CurrentNameForOutput(documents[index], encoding);
    for (const extract::Message& message : report->messages) PrintDocumentMessage(name, encoding, message);
    if (!found[index]) continue;
    any_found = true;
    PrintName(name, encoding);
  }
  return any_found ? kExitDone : kExitFailed;
}

}  // namespace cli
