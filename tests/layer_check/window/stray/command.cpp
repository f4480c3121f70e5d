// A folder without a row of its own.
#include "ui/dialog.h"
