/*
 * Formats into a CString in two passes, the first measuring, the second writing.
 */
#include "ui/cstring.h"

#include <cstdarg>
#include <cstdio>

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) {
    m_text.clear();
  } else {
    // The extra byte holds vsnprintf's terminator; the resize below drops it.
    m_text.assign(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(m_text.data(), m_text.size(), format, args);
    m_text.resize(static_cast<size_t>(length));
  }
  va_end(args);
}
