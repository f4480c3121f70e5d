#include "window/main_dialog/start_document.h"

#include "files/file_system.h"
#include "window/main_dialog/rename_list.h"

void SelectStartDocument(CListCtrl& list, const std::string& native_name) {
  if (native_name.empty()) return;
  // The list shows the names as the folder listing gave them, in CP932.
  const std::string name = files::Cp932Name(native_name);
  for (int row = 0; row < list.GetItemCount(); ++row) {
    if (ReadListName(list, row, kCurrentNameColumn).str() != name) continue;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(row);
    list.EnsureVisible(row, FALSE);
    return;
  }
}
