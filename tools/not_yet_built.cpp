// TEMPORARY: handlers whose subsystems are being built on other branches.
// This file is deleted when they land; nothing here ships.
#include "app/rename_dlg.h"

void CRenameDlg::OnViewText() {}
void CRenameDlg::OnFullTextSearch() {}
void CRenameDlg::FindNext() {}
void CRenameDlg::OnEditRules() {}
