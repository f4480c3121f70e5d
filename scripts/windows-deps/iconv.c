/* The iconv of the Windows worker program's libraries; see iconv.h.
   Stateless: no byte order mark is read or written (UTF-16 and UTF-32
   without a suffix are big endian), and a reset call does nothing. */
#include "iconv.h"

#include <ctype.h>
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

enum encoding { E_NONE, E_UTF8, E_UTF16LE, E_UTF16BE, E_UTF32LE, E_UTF32BE, E_ASCII, E_LATIN1, E_CP932 };
struct descriptor { enum encoding from, to; };

static enum encoding Parse(const char *name) {
  char n[32];
  size_t j = 0;
  for (size_t i = 0; name[i] && j + 1 < sizeof n; ++i)
    if (name[i] != '-' && name[i] != '_') n[j++] = (char)toupper((unsigned char)name[i]);
  n[j] = 0;
  if (!strcmp(n, "UTF8")) return E_UTF8;
  if (!strcmp(n, "UTF16LE")) return E_UTF16LE;
  if (!strcmp(n, "UTF16BE") || !strcmp(n, "UTF16") || !strcmp(n, "UCS2BE")) return E_UTF16BE;
  if (!strcmp(n, "UTF32LE")) return E_UTF32LE;
  if (!strcmp(n, "UTF32BE") || !strcmp(n, "UTF32")) return E_UTF32BE;
  if (!strcmp(n, "ASCII") || !strcmp(n, "USASCII")) return E_ASCII;
  if (!strcmp(n, "ISO88591") || !strcmp(n, "LATIN1")) return E_LATIN1;
  if (!strcmp(n, "CP932") || !strcmp(n, "WINDOWS31J")) return E_CP932;
  return E_NONE;
}

iconv_t iconv_open(const char *to, const char *from) {
  const enum encoding t = Parse(to), f = Parse(from);
  /* CP932 is written only: nothing here reads it. */
  if (t == E_NONE || f == E_NONE || f == E_CP932) {
    errno = EINVAL;
    return (iconv_t)-1;
  }
  struct descriptor *d = malloc(sizeof *d);
  if (!d) {
    errno = ENOMEM;
    return (iconv_t)-1;
  }
  d->from = f;
  d->to = t;
  return d;
}

int iconv_close(iconv_t cd) {
  free(cd);
  return 0;
}

/* One character decoded: bytes used (> 0), 0 when cut off, -1 when invalid. */
static int Decode(enum encoding e, const unsigned char *s, size_t n, uint32_t *cp) {
  switch (e) {
    case E_UTF8: {
      int length;
      uint32_t c, least;
      if (!n) return 0;
      if (s[0] < 0x80) { *cp = s[0]; return 1; }
      if ((s[0] & 0xE0) == 0xC0) { length = 2; c = s[0] & 0x1F; least = 0x80; }
      else if ((s[0] & 0xF0) == 0xE0) { length = 3; c = s[0] & 0x0F; least = 0x800; }
      else if ((s[0] & 0xF8) == 0xF0) { length = 4; c = s[0] & 0x07; least = 0x10000; }
      else return -1;
      for (int i = 1; i < length; ++i) {
        if ((size_t)i >= n) return 0;
        if ((s[i] & 0xC0) != 0x80) return -1;
        c = (c << 6) | (s[i] & 0x3F);
      }
      if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
      *cp = c;
      return length;
    }
    case E_UTF16LE:
    case E_UTF16BE: {
      uint32_t u, v;
      if (n < 2) return 0;
      u = e == E_UTF16LE ? (uint32_t)(s[0] | s[1] << 8) : (uint32_t)(s[0] << 8 | s[1]);
      if (u >= 0xDC00 && u <= 0xDFFF) return -1;
      if (u < 0xD800 || u > 0xDBFF) { *cp = u; return 2; }
      if (n < 4) return 0;
      v = e == E_UTF16LE ? (uint32_t)(s[2] | s[3] << 8) : (uint32_t)(s[2] << 8 | s[3]);
      if (v < 0xDC00 || v > 0xDFFF) return -1;
      *cp = 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
      return 4;
    }
    case E_UTF32LE:
    case E_UTF32BE: {
      uint32_t c = 0;
      if (n < 4) return 0;
      for (int i = 0; i < 4; ++i) c |= (uint32_t)s[e == E_UTF32LE ? i : 3 - i] << (8 * i);
      if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
      *cp = c;
      return 4;
    }
    case E_ASCII:
      if (!n) return 0;
      if (s[0] > 0x7F) return -1;
      *cp = s[0];
      return 1;
    case E_LATIN1:
      if (!n) return 0;
      *cp = s[0];
      return 1;
    default:
      return -1;
  }
}

/* The worker's text is meant to be the same bytes as on Linux, where
   glibc's CP932 converts it: its few characters that code page 932 of
   Windows lacks are added, and the five that only Windows has (U+0080 and
   the private U+F8F0 to U+F8F3, single bytes there) are left out. */
static const struct { uint16_t code_point, cp932; } kGlibcOnly[] = {
#include "cp932_glibc_extras.h"
};

/* The CP932 form of one character: bytes (1 or 2), or -1 when it has none. */
static int Cp932(uint32_t c, unsigned char out[2]) {
  if (c < 0x80) { out[0] = (unsigned char)c; return 1; }
  for (size_t i = 0; i < sizeof kGlibcOnly / sizeof kGlibcOnly[0]; ++i) {
    if (kGlibcOnly[i].code_point != c) continue;
    if (kGlibcOnly[i].cp932 < 0x100) { out[0] = (unsigned char)kGlibcOnly[i].cp932; return 1; }
    out[0] = (unsigned char)(kGlibcOnly[i].cp932 >> 8);
    out[1] = (unsigned char)(kGlibcOnly[i].cp932 & 0xFF);
    return 2;
  }
  if (c > 0xFFFF || c == 0x80 || (c >= 0xF8F0 && c <= 0xF8F3)) return -1;
  const wchar_t wide = (wchar_t)c;
  char bytes[4];
  BOOL used_default = FALSE;
  /* Without best-fit look-alikes: a character without a form is an error. */
  const int length = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes, NULL,
                                         &used_default);
  if (length <= 0 || length > 2 || used_default) return -1;
  memcpy(out, bytes, (size_t)length);
  return length;
}

/* One character encoded: bytes written (> 0), 0 when no room, -1 when the
   target lacks it. */
static int Encode(enum encoding e, uint32_t c, unsigned char *d, size_t n) {
  switch (e) {
    case E_UTF8:
      if (c < 0x80) { if (n < 1) return 0; d[0] = (unsigned char)c; return 1; }
      if (c < 0x800) {
        if (n < 2) return 0;
        d[0] = (unsigned char)(0xC0 | c >> 6); d[1] = (unsigned char)(0x80 | (c & 0x3F));
        return 2;
      }
      if (c < 0x10000) {
        if (n < 3) return 0;
        d[0] = (unsigned char)(0xE0 | c >> 12); d[1] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
        d[2] = (unsigned char)(0x80 | (c & 0x3F));
        return 3;
      }
      if (n < 4) return 0;
      d[0] = (unsigned char)(0xF0 | c >> 18); d[1] = (unsigned char)(0x80 | ((c >> 12) & 0x3F));
      d[2] = (unsigned char)(0x80 | ((c >> 6) & 0x3F)); d[3] = (unsigned char)(0x80 | (c & 0x3F));
      return 4;
    case E_UTF16LE:
    case E_UTF16BE: {
      uint32_t units[2] = {c, 0};
      int count = 1;
      if (c >= 0x10000) {
        units[0] = 0xD800 + ((c - 0x10000) >> 10);
        units[1] = 0xDC00 + ((c - 0x10000) & 0x3FF);
        count = 2;
      }
      if (n < (size_t)(2 * count)) return 0;
      for (int i = 0; i < count; ++i) {
        const unsigned char high = (unsigned char)(units[i] >> 8), low = (unsigned char)(units[i] & 0xFF);
        d[2 * i] = e == E_UTF16LE ? low : high;
        d[2 * i + 1] = e == E_UTF16LE ? high : low;
      }
      return 2 * count;
    }
    case E_UTF32LE:
    case E_UTF32BE:
      if (n < 4) return 0;
      for (int i = 0; i < 4; ++i) d[e == E_UTF32LE ? i : 3 - i] = (unsigned char)((c >> (8 * i)) & 0xFF);
      return 4;
    case E_ASCII:
      if (c > 0x7F) return -1;
      if (n < 1) return 0;
      d[0] = (unsigned char)c;
      return 1;
    case E_LATIN1:
      if (c > 0xFF) return -1;
      if (n < 1) return 0;
      d[0] = (unsigned char)c;
      return 1;
    case E_CP932: {
      unsigned char bytes[2];
      const int length = Cp932(c, bytes);
      if (length < 0) return -1;
      if (n < (size_t)length) return 0;
      memcpy(d, bytes, (size_t)length);
      return length;
    }
    default:
      return -1;
  }
}

size_t iconv(iconv_t cdp, char **inbuf, size_t *inleft, char **outbuf, size_t *outleft) {
  struct descriptor *cd = cdp;
  if (!inbuf || !*inbuf) return 0; /* stateless: nothing to reset or flush */
  while (*inleft > 0) {
    uint32_t cp;
    unsigned char bytes[4];
    const int used = Decode(cd->from, (const unsigned char *)*inbuf, *inleft, &cp);
    if (used < 0) { errno = EILSEQ; return (size_t)-1; }
    if (used == 0) { errno = EINVAL; return (size_t)-1; }
    const int made = Encode(cd->to, cp, bytes, sizeof bytes);
    if (made < 0) { errno = EILSEQ; return (size_t)-1; }
    if ((size_t)made > *outleft) { errno = E2BIG; return (size_t)-1; }
    memcpy(*outbuf, bytes, (size_t)made);
    *outbuf += made;
    *outleft -= (size_t)made;
    *inbuf += used;
    *inleft -= (size_t)used;
  }
  return 0;
}
