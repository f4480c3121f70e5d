// The fast inflater of a build without libdeflate (Windows: Debian has no
// libdeflate for mingw-w64). It claims no stream, so every stream goes
// through the zlib path alone.
#include "extract/fast_inflater.h"

namespace extract {

FastInflater::~FastInflater() = default;

bool FastInflater::Inflate(const ByteSource&, std::size_t, OutputArea&) { return false; }

void FastInflater::EndOfDocument() {}

}  // namespace extract
