#include "extract/text_walk.h"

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

TextStreamWalker::TextStreamWalker(const ByteSource& source, HexStringRule hex_rule,
                                   LineBreakTrigger trigger, TextOutput& text)
    : source_(source),
      hex_rule_(hex_rule),
      trigger_(trigger),
      text_(text),
      // The bytes that can start a step: 'e' of "endstream", '<', and the
      // trigger's first byte when line breaks are wanted at all.
      starters_{'e', '<', static_cast<unsigned char>(trigger == LineBreakTrigger::kTc ? 'T' : '1')},
      candidates_(source, std::span(starters_).first(text.line_breaks_wanted() ? 3 : 2)) {}

std::size_t TextStreamWalker::Walk(std::size_t start) {
  std::size_t position = start;
  for (;;) {
    position = candidates_.Next(position);
    if (position == kNotFound) return kNotFound;
    if (source_.Matches(position, "endstream")) return position;
    if (source_.At(position) == '<') {
      position = DecodeHexString(source_, position, hex_rule_.bound, hex_rule_.check, text_);
    }
    // The trigger is tested where the decoder left off too.
    if (LineBreakTriggerAt(source_, position, trigger_)) text_.BreakLine();
    ++position;
  }
}

}  // namespace extract
