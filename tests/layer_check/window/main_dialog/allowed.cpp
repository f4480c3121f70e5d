// Includes the table allows: none of these is named.
#include "files/file_system.h"
#include "window/desktop/desktop.h"
#include "kestrune_version.h"
