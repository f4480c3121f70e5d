// The document kestrune was opened with (a PDF opened with it from a file
// manager): its row chosen in the rename list.
#pragma once

#include <string>

#include "ui/controls.h"

// Selects and focuses the row whose current name is the native file name
// `native_name`, makes it the selection mark and scrolls it into view.
// Nothing for an empty name or a name not listed.
void SelectStartDocument(CListCtrl& list, const std::string& native_name);
