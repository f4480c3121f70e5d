// A worker built without qpdf (the Windows build: it is not cross-built):
// no document is given a text layer.
#include "encoding/cp932.h"
#include "pdf_worker/text_layer.h"
#include "texts/texts.h"

namespace pdf_worker {

std::string AddTextLayer(std::span<const unsigned char>, bool, std::uint32_t, files::OcrCache*,
                         extract::MessageSink& sink,
                         const std::function<void(std::uint32_t, std::uint32_t)>&) {
  sink.Report({"Error", texts::TextLayerUnavailable().Sjis()});
  return {};
}

}  // namespace pdf_worker
