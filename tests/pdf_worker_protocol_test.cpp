// The request frames of the worker program: a text request and a text layer
// request read back as they were written, and a frame of either tag with a
// flag byte out of range is no request; the same of the answer's header.
#include <gtest/gtest.h>

#include <optional>

#include "extract/pdf_worker_protocol.h"

namespace {

namespace protocol = extract::pdf_worker_protocol;

// The comparison runs field by field after a round trip, so it shows that the encoder and the
// decoder agree with each other, not how the bytes between them are laid out.
TEST(PdfWorkerProtocolTest, RequestsReadBackAsTheyWereWritten) {
  struct Case {
    const char* name;
    protocol::RequestHeader header;
  };
  protocol::RequestHeader text{123, 4096, true, false, true};
  protocol::RequestHeader recognise{1 << 20, 65536, false, true, false};
  protocol::RequestHeader layer{987654, 0, false, true, true};
  layer.text_layer = true;
  protocol::RequestHeader forced = layer;
  forced.force = true;
  forced.use_cache = false;
  for (const Case& c : {Case{"text", text}, Case{"recognise", recognise}, Case{"text layer", layer},
                        Case{"text layer, forced", forced}}) {
    SCOPED_TRACE(c.name);
    const std::optional<protocol::RequestHeader> read = protocol::DecodeRequestHeader(protocol::EncodeRequestHeader(c.header));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->document_bytes, c.header.document_bytes);
    EXPECT_EQ(read->capacity_bytes, c.header.capacity_bytes);
    EXPECT_EQ(read->text_layer, c.header.text_layer);
    EXPECT_EQ(read->force, c.header.force);
    EXPECT_EQ(read->use_cache, c.header.use_cache);
    EXPECT_EQ(read->recognise, c.header.recognise);
    // For a text layer request add_newline is left out of the comparison; its value need not
    // survive the frame.
    if (!c.header.text_layer) EXPECT_EQ(read->add_newline, c.header.add_newline);
  }
}

TEST(PdfWorkerProtocolTest, AFlagOutOfRangeIsNoRequest) {
  protocol::RequestHeader layer;
  layer.text_layer = true;
  for (const bool text_layer : {false, true}) {
    layer.text_layer = text_layer;
    for (const std::size_t flag : {16u, 17u, 18u}) {
      // A fresh frame for each flag keeps just one byte out of range at a time, so a refusal can
      // be put down to that byte alone.
      auto bytes = protocol::EncodeRequestHeader(layer);
      bytes[flag] = 2;
      EXPECT_FALSE(protocol::DecodeRequestHeader(bytes).has_value()) << text_layer << " byte " << flag;
    }
  }
  // A text layer request always recognises.
  auto bytes = protocol::EncodeRequestHeader(layer);
  // The loop ends with text_layer true, so this frame is a text layer request. Zero is within a
  // flag's range; the refusal comes from the combination with the tag.
  bytes[17] = 0;
  EXPECT_FALSE(protocol::DecodeRequestHeader(bytes).has_value());
}

TEST(PdfWorkerProtocolTest, AnswerHeadersReadBackAndAFlagOutOfRangeIsNone) {
  for (const bool complete : {false, true}) {
    // The two sizes differ, 1048576 and 321, so a decoder that swapped them would be noticed.
    const protocol::AnswerHeader header{1u << 20, 321, complete};
    const std::optional<protocol::AnswerHeader> read = protocol::DecodeAnswerHeader(protocol::EncodeAnswerHeader(header));
    ASSERT_TRUE(read.has_value()) << complete;
    EXPECT_EQ(read->text_bytes, header.text_bytes);
    EXPECT_EQ(read->message_block_bytes, header.message_block_bytes);
    EXPECT_EQ(read->complete, complete);
  }
  auto bytes = protocol::EncodeAnswerHeader({5, 4, true});
  // Only this byte of a valid header is changed, to a value that is neither false (0) nor true
  // (1).
  bytes[16] = 2;
  EXPECT_FALSE(protocol::DecodeAnswerHeader(bytes).has_value());
}

}  // namespace
