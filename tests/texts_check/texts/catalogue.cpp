// A catalogue with one text written twice (here and in twice.h) and a
// comment that quotes 「確認」, which is no literal.
#include "texts/text.h"

KESTRUNE_TEXT(Confirm, "確認")
KESTRUNE_TEXT(Twice, "二度書いた文")
KESTRUNE_TEXT(Arrow, " → ")
