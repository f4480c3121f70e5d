// The device profiles behind ExtractText's dispatch. Each scans the document
// from position 0 with a fresh output index, writes into `text`, and returns
// when the document (or a failure) ends it; the caller terminates the text.
#pragma once

#include <cstddef>

#include "extract/byte_source.h"
#include "extract/extract.h"
#include "extract/text_output.h"
#include "extract/text_walk.h"

namespace extract {

void ExtractPlainBt(const ByteSource& document, TextOutput& text);
void ExtractRksjRaw(const ByteSource& document, TextOutput& text);
void ExtractTabHex(const ByteSource& document, TextOutput& text);

// Takes the output area of one compressed stream; returns null on failure.
using AreaAllocator = void* (*)(std::size_t bytes);

// Both compressed-stream profiles; they differ only in the line-break
// trigger. `allocate` is malloc except in tests that make it fail;
// `second_thread` as ExtractOptions::second_thread.
void ExtractFlate(const ByteSource& document, std::uint32_t capacity_bytes,
                  LineBreakTrigger trigger, TextOutput& text, MessageSink& sink,
                  AreaAllocator allocate, bool second_thread = false);

}  // namespace extract
