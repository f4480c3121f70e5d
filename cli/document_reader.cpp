#include "cli/document_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "encoding/cp932.h"
#include "extract/collecting_sink.h"

namespace cli {
namespace {

extract::Message CannotOpenMessage() {
  return {encoding::Sjis("原因不明のエラー"), encoding::Sjis("ファイルを開けません。")};
}

extract::Message OutOfMemoryMessage() { return {"Error", encoding::Sjis("メモリが不足しています。")}; }

// Closes the descriptor on every way out.
struct FileCloser {
  int descriptor;
  ~FileCloser() {
    if (descriptor >= 0) close(descriptor);
  }
};

}  // namespace

DocumentReader::DocumentReader(const extract::ExtractOptions& options) : m_options(options) {}

DocumentReader::~DocumentReader() {
  std::free(m_text);
  std::free(m_document);
}

bool DocumentReader::EnsureDocumentCapacity(std::size_t bytes) {
  if (bytes <= m_documentCapacity) return true;
  std::free(m_document);
  m_document = static_cast<unsigned char*>(std::malloc(bytes));
  m_documentCapacity = m_document ? bytes : 0;
  return m_document != nullptr;
}

ExtractedDocument DocumentReader::Extract(const std::string& native_path) {
  ExtractedDocument result;
  // Non-blocking, so that a named pipe called like a PDF cannot make the open
  // wait for a writer; only a regular file is a document. Windows refuses to
  // open a folder as a file, and a sub-folder named like a PDF gets the same
  // message here.
  FileCloser file{open(native_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  struct stat status;
  if (file.descriptor < 0 || fstat(file.descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    result.messages.push_back(CannotOpenMessage());
    return result;
  }

  const std::uint64_t text_bytes = static_cast<std::uint64_t>(m_options.capacity_bytes) + 1;
  if (!m_text && text_bytes <= std::numeric_limits<std::size_t>::max()) {
    m_text = static_cast<char*>(std::malloc(static_cast<std::size_t>(text_bytes)));
  }
  const std::uint64_t size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
  if (!m_text || size >= std::numeric_limits<std::size_t>::max() ||
      !EnsureDocumentCapacity(static_cast<std::size_t>(size) + 1)) {
    result.messages.push_back(OutOfMemoryMessage());
    return result;
  }

  std::size_t length = 0;
  while (length < size) {
    const ssize_t got = read(file.descriptor, m_document + length, static_cast<std::size_t>(size) - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // a short read: only the bytes read are the document
    length += static_cast<std::size_t>(got);
  }
  m_document[length] = 0;

  extract::CollectingSink sink;
  const std::size_t written = extract::ExtractText({m_document, length}, m_options, m_text, sink);
  result.loaded = true;
  result.text = m_text;
  result.text_length = strnlen(m_text, written);
  result.messages = std::move(sink.messages);
  return result;
}

}  // namespace cli
