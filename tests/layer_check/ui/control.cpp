// The framework never includes the dialogs.
#include "ui/controls.h"

#include "window/main_dialog/rename_dlg.h"
