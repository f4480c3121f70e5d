// memmem and memrchr, which the engine takes from the GNU C library, for the
// Windows build: mingw-w64's runtime has neither. The Windows build includes
// this header in every source file (see CMakeLists.txt), so the code that
// calls them stays the same on both platforms.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The first occurrence of the `needle_size` bytes of `needle` in the
// `haystack_size` bytes of `haystack`, or null. An empty needle is found at
// the start.
void* memmem(const void* haystack, size_t haystack_size, const void* needle, size_t needle_size);

// The last byte equal to `byte` among the first `size` bytes, or null.
void* memrchr(const void* bytes, int byte, size_t size);

#ifdef __cplusplus
}
#endif
