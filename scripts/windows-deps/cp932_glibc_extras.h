/* { code point, CP932 } where glibc's CP932 writes a character that code
   page 932 of Windows lacks: ¢ £ ¥ ¬ — ‖ ‾ − 〜 (found by converting every
   character of the BMP both ways and comparing). */
{0x00A2, 0x8191}, {0x00A3, 0x8192}, {0x00A5, 0x5C},   {0x00AC, 0x81CA}, {0x2014, 0x815C},
{0x2016, 0x8161}, {0x203E, 0x7E},   {0x2212, 0x817C}, {0x301C, 0x8160},
