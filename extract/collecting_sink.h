// A MessageSink that keeps every message it is given, in order: for callers
// that show messages after the extraction (the command line) and for tests.
#pragma once

#include <vector>

#include "extract/extract.h"

namespace extract {

class CollectingSink : public MessageSink {
 public:
  void Report(const Message& message) override { messages.push_back(message); }

  std::vector<Message> messages;
};

}  // namespace extract
