// The rename list: its columns, and reading its names as the commands do.
#pragma once

#include "ui/controls.h"
#include "ui/cstring.h"

// The bytes of a name read from the list, terminator included.
inline constexpr int kMaxPath = 260;

// Column 0 holds the new name, column 1 the current file name.
inline constexpr int kNewNameColumn = 0;
inline constexpr int kCurrentNameColumn = 1;

// The list's look (grid lines, whole rows selected) and its two columns,
// with their headings and widths.
void SetUpRenameList(CListCtrl& list);

// The text of a cell read into a 260-byte buffer: at most its first 259
// bytes. Empty for a row that does not exist (-1 included).
CString ReadListName(const CListCtrl& list, int row, int column);
