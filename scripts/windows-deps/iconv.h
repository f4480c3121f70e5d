/* The iconv of the Windows worker program's libraries (poppler's C++
   binding and the worker's own CP932 output). Debian has no iconv for
   mingw-w64; this one converts between UTF-8, UTF-16 and UTF-32 (either
   byte order), ASCII and ISO-8859-1, and from any of them to CP932 through
   the system's code page 932, in glibc's table (see iconv.c). Errors as
   POSIX: EILSEQ, EINVAL, E2BIG. */
#ifndef KESTRUNE_WINDOWS_ICONV_H
#define KESTRUNE_WINDOWS_ICONV_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef void *iconv_t;
iconv_t iconv_open(const char *tocode, const char *fromcode);
size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft);
int iconv_close(iconv_t cd);
#ifdef __cplusplus
}
#endif
#endif
