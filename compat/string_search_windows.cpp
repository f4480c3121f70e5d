/*
 * Searches raw bytes, memmem forwards and memrchr backwards; both return pointers into the
 * caller's buffer.
 */
#include "compat/string_search.h"

#include <cstring>

extern "C" void* memmem(const void* haystack, size_t haystack_size, const void* needle, size_t needle_size) {
  if (needle_size == 0) return const_cast<void*>(haystack);
  if (needle_size > haystack_size) return nullptr;
  const unsigned char* at = static_cast<const unsigned char*>(haystack);
  // The last start where the needle still fits: 10 bytes and a needle of 3 give offset 7. The size
  // check above keeps the subtraction from wrapping.
  const unsigned char* const last = at + (haystack_size - needle_size);
  const unsigned char first = *static_cast<const unsigned char*>(needle);
  // Jump to each candidate first byte with memchr, then compare the rest.
  while (at <= last) {
    // The + 1 keeps `last` itself among the candidates.
    at = static_cast<const unsigned char*>(std::memchr(at, first, static_cast<size_t>(last - at) + 1));
    if (at == nullptr) return nullptr;
    if (std::memcmp(at, needle, needle_size) == 0) return const_cast<unsigned char*>(at);
    ++at;
  }
  return nullptr;
}

extern "C" void* memrchr(const void* bytes, int byte, size_t size) {
  const unsigned char* const start = static_cast<const unsigned char*>(bytes);
  const unsigned char wanted = static_cast<unsigned char>(byte);
  // `index` stays one above the byte looked at, so the unsigned count ends at 0 without wrapping.
  for (size_t index = size; index > 0; --index) {
    if (start[index - 1] == wanted) return const_cast<unsigned char*>(start + index - 1);
  }
  return nullptr;
}
