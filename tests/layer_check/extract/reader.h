// The engine never reaches the dialogs.
#include "encoding/cp932.h"
#include "ui/dialog.h"
