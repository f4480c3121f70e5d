// The walk over one text stream that PROFILE_PLAIN_BT (over the document) and
// the compressed-stream profiles (over the inflated data of one stream) share.
#pragma once

#include <cstddef>

#include "extract/byte_source.h"
#include "extract/hex_string.h"
#include "extract/text_output.h"

namespace extract {

enum class LineBreakTrigger {
  kTc,    // the two bytes "Tc" at the walk position
  kTc16,  // '1' at the walk position, '6' three bytes on, 'T' six on, 'c' seven on
};

// How the walk decodes hex strings: the document variant (bound = document
// length, no digit check) or the output-area variant (bound = 2 x capacity,
// digit check on).
struct HexStringRule {
  std::size_t bound;
  DigitCheck check;
};

bool LineBreakTriggerAt(const ByteSource& source, std::size_t position, LineBreakTrigger trigger);

// Walks `source` from `start`, one position after another:
//   1. where "endstream" matches, the walk ends;
//   2. at a '<' the hex string is decoded and the walk goes on from the
//      position that the decoder returns;
//   3. where the trigger is met, a line break is added (when wanted);
//   4. one byte on.
// Returns the position where "endstream" matched, or kNotFound when the walk
// ran off the end of the source. Only the positions that can start one of the
// steps are visited; every other position does nothing.
std::size_t WalkTextStream(const ByteSource& source, std::size_t start, HexStringRule hex_rule,
                           LineBreakTrigger trigger, TextOutput& text);

}  // namespace extract
