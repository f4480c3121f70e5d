// A worker built without qpdf (the Windows build: it is not cross-built):
// no document is given a text layer.
#include "encoding/cp932.h"
#include "pdf_worker/text_layer.h"

namespace pdf_worker {

std::string AddTextLayer(std::span<const unsigned char>, bool, extract::MessageSink& sink,
                         const std::function<void(std::uint32_t, std::uint32_t)>&) {
  sink.Report({"Error", encoding::Sjis("この版では文字情報の埋め込みを使えません。")});
  return {};
}

}  // namespace pdf_worker
