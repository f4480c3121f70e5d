// The dialog template in memory that CreateDialogIndirectParamW reads, in
// the extended form (DLGTEMPLATEEX and one DLGITEMTEMPLATEEX per control),
// built from a NativeDialogTemplate. Native files only.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/win32/native_interface.h"

namespace ui::win32 {

// The template's words; the vector's storage is DWORD-aligned, as the
// dialog manager requires. The window is made hidden (WS_VISIBLE is left
// out: the modal loop shows it), with DS_SETFONT and the template's font;
// controls get WS_CHILD | WS_VISIBLE, an automatic check box becomes a
// plain BS_CHECKBOX, whose state the control's model sets, and a bordered
// edit or list view gets the sunken client edge instead of WS_BORDER.
std::vector<std::uint16_t> BuildDialogTemplate(const NativeDialogTemplate& layout);

}  // namespace ui::win32
