// The bound of one recognised document (DOCUMENT_TIMEOUT), the same for the
// recognition row and the text layer: counted on DocumentClock
// (pdf_worker/worker_setup.h) from when it is made, and looked at before
// each page, so that a document stops between pages, never inside one.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "pdf_worker/worker_setup.h"

namespace pdf_worker {

class DocumentBound {
 public:
  // 0: no bound.
  explicit DocumentBound(std::uint32_t seconds) {
    if (seconds > 0) end_ = DocumentClock() + std::chrono::seconds(seconds);
  }

  // Whether the document's seconds are spent.
  bool Spent() const { return end_ && DocumentClock() >= *end_; }

 private:
  std::optional<std::chrono::nanoseconds> end_;
};

}  // namespace pdf_worker
