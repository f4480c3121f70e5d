#include "extract/text_walk.h"

#include <array>

namespace extract {

bool LineBreakTriggerAt(const ByteSource& source, std::size_t position, LineBreakTrigger trigger) {
  switch (trigger) {
    case LineBreakTrigger::kTc:
      return source.At(position) == 'T' && source.At(position + 1) == 'c';
    case LineBreakTrigger::kTc16:
      return source.At(position) == '1' && source.At(position + 3) == '6' &&
             source.At(position + 6) == 'T' && source.At(position + 7) == 'c';
  }
  return false;
}

std::size_t WalkTextStream(const ByteSource& source, std::size_t start, HexStringRule hex_rule,
                           LineBreakTrigger trigger, TextOutput& text) {
  // The bytes that can start a step: 'e' of "endstream", '<', and the
  // trigger's first byte when line breaks are wanted at all.
  const unsigned char trigger_first = trigger == LineBreakTrigger::kTc ? 'T' : '1';
  const std::array<unsigned char, 3> starters = {'e', '<', trigger_first};
  CandidateFinder candidates(source, std::span(starters).first(text.line_breaks_wanted() ? 3 : 2));

  std::size_t position = start;
  for (;;) {
    position = candidates.Next(position);
    if (position == kNotFound) return kNotFound;
    if (source.Matches(position, "endstream")) return position;
    if (source.At(position) == '<') {
      position = DecodeHexString(source, position, hex_rule.bound, hex_rule.check, text);
    }
    // The trigger is tested where the decoder left off too.
    if (LineBreakTriggerAt(source, position, trigger)) text.BreakLine();
    ++position;
  }
}

}  // namespace extract
