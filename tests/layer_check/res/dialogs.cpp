// The resources sit below the framework.
#include "res/resource.h"
#include "ui/win_types.h"
